// SPDX-License-Identifier: MIT
#include "platform/drop_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/unique_fd.h"

namespace platform {
namespace {

using Kind = DropFile::Kind;

// No drop file comes near this; a larger file is something else.
constexpr std::size_t kMostBytes = std::size_t{64} * 1024;

std::string inQuotes(std::string_view name) {
  std::string out;
  out.reserve(name.size() + 2);
  out += '\'';
  out += name;
  out += '\'';
  return out;
}

// The lines of the file without their ends (CR LF, LF or CR) and without the blanks around
// them, which some boards pad fields with.
std::vector<std::string_view> linesOf(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    std::string_view line = text.substr(0, end);
    const std::size_t first = line.find_first_not_of(" \t");
    line = first == std::string_view::npos
               ? std::string_view{}
               : line.substr(first, line.find_last_not_of(" \t") - first + 1);
    lines.push_back(line);
    std::size_t next = end;
    if (next < text.size() && text[next] == '\r') ++next;
    if (next < text.size() && text[next] == '\n') ++next;
    text.remove_prefix(next);
  }
  return lines;
}

std::optional<long> numberOf(std::string_view text) {
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc{} || at != end || text.empty()) return std::nullopt;
  return value;
}

bool isComPort(std::string_view text) {
  // "COM0" to "COM99", with the colon DOOR.SYS writes after it.
  if (text.ends_with(':')) text.remove_suffix(1);
  return text.size() > 3 && equalIgnoringAsciiCase(text.substr(0, 3), "COM") &&
         numberOf(text.substr(3)).has_value();
}

// The kind a file's name says, and for DORINFOn.DEF its node.
std::optional<Kind> kindByName(std::string_view name, int& node) {
  const std::string upper = upperAscii(name);
  if (upper == "DOOR32.SYS") return Kind::kDoor32Sys;
  if (upper == "DOOR.SYS") return Kind::kDoorSys;
  if (upper.size() == 12 && upper.starts_with("DORINFO") && upper.ends_with(".DEF")) {
    const char n = upper[7];
    if (n >= '1' && n <= '9') node = n - '0';
    return Kind::kDorInfo;
  }
  return std::nullopt;
}

std::optional<Kind> kindByContent(const std::vector<std::string_view>& lines) {
  const auto line = [&lines](std::size_t number) {
    return number <= lines.size() ? lines[number - 1] : std::string_view{};
  };
  if (isComPort(line(1)) && line(1).ends_with(':')) return Kind::kDoorSys;
  if (isComPort(line(4)) && upperAscii(line(5)).find("BAUD") != std::string::npos)
    return Kind::kDorInfo;
  if ((line(1) == "0" || line(1) == "1" || line(1) == "2") && numberOf(line(2)) &&
      numberOf(line(3)))
    return Kind::kDoor32Sys;
  return std::nullopt;
}

class Reader {
 public:
  Reader(std::string_view name, Kind kind, std::vector<std::string_view> lines)
      : name_(name), kind_(kind), lines_(std::move(lines)) {}

  void need(std::size_t count) const {
    if (lines_.size() >= count) return;
    throw DropFileError(inQuotes(name_) + " is too short for " +
                        std::string(dropFileKindName(kind_)) + ": it has " +
                        std::to_string(lines_.size()) + " lines, " + std::to_string(count) +
                        " are needed");
  }
  std::string text(std::size_t number) const {
    return number <= lines_.size() ? std::string(lines_[number - 1]) : std::string{};
  }
  long number(std::size_t number, const char* what) const {
    if (auto value = numberOf(text(number))) return *value;
    throw DropFileError(line(number) + " (" + what +
                        ") is not a number: " + inQuotes(text(number)));
  }
  std::optional<long> numberIfAny(std::size_t number) const { return numberOf(text(number)); }
  std::string line(std::size_t number) const {
    return "line " + std::to_string(number) + " of " + inQuotes(name_);
  }

 private:
  std::string_view name_;
  Kind kind_;
  std::vector<std::string_view> lines_;
};

std::chrono::seconds minutes(long count) {
  return std::chrono::minutes(std::max(count, 0L));
}

void readDoor32(const Reader& in, DropFile& file) {
  in.need(10);
  switch (in.number(1, "the link")) {
    case 0:
      file.link = DropFile::Link::kLocal;
      break;
    case 1:
      file.link = DropFile::Link::kSerial;
      break;
    case 2:
      file.link = DropFile::Link::kTelnet;
      break;
    default:
      throw DropFileError(in.line(1) + " names an unknown link: " + inQuotes(in.text(1)));
  }
  // A descriptor on Unix, a SOCKET handle on Windows (which can pass 65535).
  if (auto handle = in.numberIfAny(2);
      handle && *handle >= 0 && *handle <= std::numeric_limits<int>::max())
    file.handle = static_cast<int>(*handle);
  if (file.link == DropFile::Link::kTelnet && !file.handle)
    throw DropFileError(in.line(2) +
                        " (the socket handle) is not a number: " + inQuotes(in.text(2)));
  file.boardName = in.text(4);
  file.realName = in.text(6);
  file.alias = in.text(7);
  file.timeLeft = minutes(in.number(9, "the minutes left"));
  file.ansi = in.numberIfAny(10).value_or(1) != 0;
  file.node = static_cast<int>(in.numberIfAny(11).value_or(1));
}

void readDoorSys(const Reader& in, DropFile& file) {
  in.need(20);
  const std::string port = upperAscii(in.text(1));
  file.link = port == "COM0:" || port == "COM0" ? DropFile::Link::kLocal : DropFile::Link::kSerial;
  file.node = static_cast<int>(in.numberIfAny(4).value_or(1));
  file.realName = in.text(10);
  if (auto seconds = in.numberIfAny(18); seconds && *seconds >= 0)
    file.timeLeft = std::chrono::seconds(*seconds);
  else
    file.timeLeft = minutes(in.number(19, "the minutes left"));
  const std::string graphics = upperAscii(in.text(20));
  file.ansi = graphics != "NG" && graphics != "7E";
}

void readDorInfo(const Reader& in, DropFile& file) {
  in.need(12);
  file.boardName = in.text(1);
  const std::string port = upperAscii(in.text(4));
  file.link = port == "COM0" ? DropFile::Link::kLocal : DropFile::Link::kSerial;
  file.realName = in.text(7);
  if (const std::string last = in.text(8); !last.empty() && upperAscii(last) != "NLN") {
    if (!file.realName.empty()) file.realName += ' ';
    file.realName += last;
  }
  file.ansi = in.numberIfAny(10).value_or(1) != 0;
  file.timeLeft = minutes(in.number(12, "the minutes left"));
}

}  // namespace

std::string_view dropFileKindName(DropFile::Kind kind) {
  switch (kind) {
    case Kind::kDoor32Sys:
      return "DOOR32.SYS";
    case Kind::kDoorSys:
      return "DOOR.SYS";
    case Kind::kDorInfo:
      return "DORINFO1.DEF";
  }
  return {};
}

DropFile parseDropFile(std::string_view name, std::string_view text) {
  std::vector<std::string_view> lines = linesOf(text);
  DropFile file;
  std::optional<Kind> kind = kindByName(name, file.node);
  if (!kind) kind = kindByContent(lines);
  if (!kind)
    throw DropFileError(inQuotes(name) +
                        " is not a drop file: expected DOOR32.SYS, DOOR.SYS or DORINFOn.DEF");
  file.kind = *kind;
  const Reader in(name, *kind, std::move(lines));
  switch (*kind) {
    case Kind::kDoor32Sys:
      readDoor32(in, file);
      break;
    case Kind::kDoorSys:
      readDoorSys(in, file);
      break;
    case Kind::kDorInfo:
      readDorInfo(in, file);
      break;
  }
  return file;
}

DropFile readDropFile(const std::filesystem::path& path) {
  const std::string shown = inQuotes(path.string());
  std::error_code error;
  if (std::filesystem::is_directory(path, error))
    throw DropFileError("cannot read the drop file " + shown + ": it is a directory");
    // Read with the system's calls: file streams would bring the C++ locale machinery into a
    // program that otherwise does without it.
#ifdef _WIN32
  // Windows names are wide; binary, so that the line ends come as they are.
  const UniqueFd file(::_wopen(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
#else
  const UniqueFd file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
#endif
  if (!file.valid())
    throw DropFileError("cannot read the drop file " + shown + ": " + std::strerror(errno));
  std::string text(kMostBytes + 1, '\0');
  std::size_t filled = 0;
  while (filled < text.size()) {
    const ssize_t got = ::read(file.get(), text.data() + filled, text.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int reason = errno;
      throw DropFileError("cannot read the drop file " + shown + ": " + std::strerror(reason));
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  text.resize(filled);
  if (text.size() > kMostBytes)
    throw DropFileError(shown + " is not a drop file: it is larger than any drop file");
  return parseDropFile(path.filename().string(), text);
}

}  // namespace platform
