// SPDX-License-Identifier: MIT
#include "form/application_file_name.h"

#include "pick_list/file_picker.h"

namespace form {

std::string MakeFileName(std::string_view name, std::string_view phone) {
  std::string prefix(name.substr(0, std::min(name.find(' '), std::size_t{4})));
  std::string tail(phone.size() <= 4 ? phone : phone.substr(phone.size() - 4));
  if (tail == "   -") tail = "9999";
  return prefix + tail + ".APP";
}

bool isSafeFileName(std::string_view name) {
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot == 0) return false;
  if (name.find('.', dot + 1) != std::string_view::npos) return false;
  if (name.find_first_of("*?") != std::string_view::npos) return false;
  return pick_list::FilePicker::IsLegalFileName(name);
}

std::string numberedFileName(std::string_view name, int number) {
  const std::size_t dot = name.rfind('.');
  const std::string_view base = name.substr(0, dot);
  const std::string_view extension = dot == std::string_view::npos ? "" : name.substr(dot);
  const std::size_t tailLength = std::min<std::size_t>(base.size(), 4);
  const std::string digits = std::to_string(number);
  const std::size_t room = 8 - std::min<std::size_t>(8, tailLength + digits.size());
  const std::string_view letters = base.substr(0, base.size() - tailLength);
  return std::string(letters.substr(0, room)) + digits + std::string(base.substr(letters.size())) +
         std::string(extension);
}

std::string backupFileName(std::string_view name) {
  return std::string(name.substr(0, name.rfind('.'))) + ".BAK";
}

}  // namespace form
