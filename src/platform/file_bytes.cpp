// SPDX-License-Identifier: MIT
#include "platform/file_bytes.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <string>

namespace platform {
namespace {

constexpr std::size_t kBlockSize = std::size_t{64} * 1024;

// Ignores SIGXFSZ while it lives, so that a write past the file-size limit fails with EFBIG
// instead of ending the program.
class FileSizeSignalIgnored {
 public:
  FileSizeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, &previous_);
  }
  ~FileSizeSignalIgnored() { ::sigaction(SIGXFSZ, &previous_, nullptr); }
  FileSizeSignalIgnored(const FileSizeSignalIgnored&) = delete;
  FileSizeSignalIgnored& operator=(const FileSizeSignalIgnored&) = delete;

 private:
  struct sigaction previous_ {};
};

}  // namespace

int writeAll(int fd, std::string_view bytes) {
  FileSizeSignalIgnored noSignal;
  while (!bytes.empty()) {
    const ssize_t written = ::write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int copyRest(int from, int to) {
  std::string block(kBlockSize, '\0');
  for (;;) {
    const ssize_t got = ::read(from, block.data(), block.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    if (const int error =
            writeAll(to, std::string_view(block.data(), static_cast<std::size_t>(got))))
      return error;
  }
}

}  // namespace platform
