// SPDX-License-Identifier: MIT
// The caller on Windows: in the console, or, for a door's caller, on the telnet socket the
// board hands over, whose handle a DOOR32.SYS names.
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "backends/terminal_wire/terminal_capabilities.h"
#include "backends/windows/console_backend.h"
#include "backends/windows_door/door_backend.h"
#include "backends/windows_door/winsock_link.h"
#include "form/fallback_keys.h"
#include "main/caller.h"
#include "main/messages.h"

namespace app {
namespace {

class ConsoleCaller : public Caller {
 public:
  ConsoleCaller() : backend_(form::fallbackChords()) {}
  platform::Backend& backend() override { return backend_; }
  void leave() override { backend_.leave(); }

 private:
  platform::windows::ConsoleBackend backend_;
};

// A door's caller on the socket a DOOR32.SYS names: the screen in code page 437 (ASCII where
// the drop file says so), as the environment allows (NO_COLOR).
class SocketCaller : public Caller {
 public:
  SocketCaller(const platform::DropFile& drop, std::optional<platform::Charset> charset)
      : socket_(static_cast<std::uintptr_t>(*drop.handle)),
        backend_(
            socket_,
            charset.value_or(drop.ansi ? platform::Charset::kCp437 : platform::Charset::kAscii),
            platform::terminal::detectCapabilities(platform::terminal::environmentFrom(
                [](const char* name) -> const char* { return std::getenv(name); })),
            form::fallbackChords()) {}
  platform::Backend& backend() override { return backend_; }
  void leave() override { backend_.leave(); }

 private:
  platform::windows_door::WinsockLink socket_;
  platform::windows_door::DoorBackend backend_;
};

}  // namespace

std::variant<std::unique_ptr<Caller>, int> openCaller(const std::optional<platform::DropFile>& drop,
                                                      std::optional<platform::Charset> charset,
                                                      const std::string& doorFile) {
  if (drop && drop->link == platform::DropFile::Link::kSerial) {
    tell("'" + doorFile +
         "' puts the caller on a serial line, which the program does not take on Windows: set "
         "the door up with DOOR32.SYS for telnet (comm type 2) or for a local call");
    return 2;
  }
  try {
    if (drop && drop->link == platform::DropFile::Link::kTelnet)
      return std::make_unique<SocketCaller>(*drop, charset);
    return std::make_unique<ConsoleCaller>();
  } catch (const platform::windows_door::UnusableSocket& refusal) {
    tell("cannot use the socket that '" + doorFile + "' names: " + refusal.what());
    return 2;
  } catch (const platform::Shutdown& hangUp) {
    return hangUp.exitCode;  // the caller was gone before the form began
  } catch (const platform::windows::UnsuitableConsole& refusal) {
    tell(refusal.what());
    return 2;
  } catch (const std::exception& error) {
    return reportFailure("cannot set up the console", error.what());
  }
}

}  // namespace app
