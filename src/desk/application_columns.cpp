// SPDX-License-Identifier: MIT
#include "desk/application_columns.h"

#include <algorithm>

namespace desk {

const form::FieldTable& formFields() {
  static const form::FieldTable fields = [] {
    form::FieldTable table(form::kFieldCount);
    form::resetFields(table);
    return table;
  }();
  return fields;
}

form::ApplicationValues heldValues(const form::ApplicationValues& loaded) {
  form::ApplicationValues held;
  for (std::size_t i = 0; i < held.size(); ++i) {
    std::string& value = held[i];
    value = loaded[i].substr(0, static_cast<std::size_t>(formFields()[i].length));
    std::replace(value.begin(), value.end(), '\0', ' ');
    value.erase(value.find_last_not_of(' ') + 1);
  }
  return held;
}

}  // namespace desk
