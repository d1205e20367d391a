// SPDX-License-Identifier: MIT
#pragma once
// Where the caller is and the backend that talks to them, as this system has them: on Unix the
// terminal (or a door's pipes or telnet socket), on Windows the console (or a door's socket).
// Each system's half is a file of its own (caller_posix.cpp, caller_win32.cpp).

#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/drop_file.h"

namespace app {

class Caller {
 public:
  virtual ~Caller() = default;
  virtual platform::Backend& backend() = 0;
  // Gives the terminal, console or line back as it was found; safe more than once.
  virtual void leave() = 0;
  // After a run ended from outside: ends the process as the signal that ended the run, where
  // one did, so that the parent sees why.
  virtual void endAsSignalled() {}
};

// The caller's backend, taken over; or, where it cannot be, the exit status, the reason
// already told. `drop`: a door's drop file (`doorFile` its name, for messages).
std::variant<std::unique_ptr<Caller>, int> openCaller(const std::optional<platform::DropFile>& drop,
                                                      std::optional<platform::Charset> charset,
                                                      const std::string& doorFile);

}  // namespace app
