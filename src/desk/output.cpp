// SPDX-License-Identifier: MIT
#include "desk/output.h"

#include <charconv>
#include <cstdlib>

namespace desk {

void StreamOutput::write(std::string_view text) {
  if (failed_ || text.empty()) return;
  if (before_ != nullptr && std::fflush(before_->stream_) != 0) before_->failed_ = true;
  if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size()) failed_ = true;
}

bool StreamOutput::finish() {
  if (std::fflush(stream_) != 0) failed_ = true;
  return !failed_;
}

int outputWidth(int fileDescriptor) {
  if (const int width = terminalWidth(fileDescriptor); width > 0) return width;
  const char* columns = std::getenv("COLUMNS");
  if (columns == nullptr) return 0;
  const std::string_view text = columns;
  int width = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), width);
  if (error != std::errc() || end != text.data() + text.size() || width <= 0) return 0;
  return width;
}

}  // namespace desk
