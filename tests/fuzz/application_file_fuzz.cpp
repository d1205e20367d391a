// SPDX-License-Identifier: MIT
// Any bytes as an application file, read in memory as the load command reads a file: in
// blocks (of a size the input's first byte chooses), up to the load's byte limit, then taken
// apart into the 21 values. Reading must not crash, must take a bounded amount, and values
// that come from a file must come back the same when written and read again.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "form/application_lines.h"
#include "platform/line_reader.h"

namespace {

const form::FileLabelTable kLabels = form::buildFileLabels();

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "application file: %s\n", what);
  std::abort();
}

// Reads `bytes` as the load command reads a file, handing them out `blockSize` at a time.
form::LinesRead readInBlocks(std::string_view bytes, std::size_t blockSize,
                             std::size_t* given = nullptr) {
  std::size_t offset = 0;
  platform::LineReader reader(
      [&](std::span<char> into) {
        const std::size_t count = std::min({blockSize, into.size(), bytes.size() - offset});
        std::memcpy(into.data(), bytes.data() + offset, count);
        offset += count;
        return count;
      },
      form::kApplicationReadLimit);
  form::LinesRead read = form::readApplication(kLabels, reader);
  if (given) *given = offset;
  return read;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t blockSize = 1 + data[0] % 64;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);

  std::size_t given = 0;
  const form::LinesRead read = readInBlocks(bytes, blockSize, &given);
  require(given <= form::kApplicationReadLimit + blockSize, "read past the limit");
  // Cut in blocks or whole, the bytes give the same values.
  const form::LinesRead whole = readInBlocks(bytes, platform::LineReader::kBlockSize);
  require(whole.values == read.values && whole.error == read.error, "depends on the blocks");
  if (!read.values) {
    require(!read.error.empty(), "neither values nor an error");
    return 0;
  }

  // Each value is what stands after its prefix on a line of at most 255 characters.
  for (const std::string& value : *read.values)
    require(value.size() <= platform::LineReader::kMaxLine, "unbounded value");
  // Written out and read again, the values are the same.
  std::string written;
  for (const std::string& line : form::ToLines(kLabels, *read.values)) written += line + "\r\n";
  const form::LinesRead again = readInBlocks(written, blockSize);
  require(again.values == read.values, "values changed on the way back");
  return 0;
}
