// SPDX-License-Identifier: MIT
#include "form/yes_no_question.h"

#include "platform/ascii_case.h"

namespace form {

bool askYesNo(platform::Console& console, int row, int column, std::string_view word) {
  console.locate(row, column);
  console.setForeground(15);
  console.print(word);
  console.print(" (");
  console.setForeground(31);
  console.print("Y/N");
  console.setForeground(15);
  console.print("): ");

  // An extended key (character 0) is neither answer.
  char answer = 0;
  while (answer != 'Y' && answer != 'N')
    answer = static_cast<char>(platform::asciiUpper(console.readKey().character));

  console.locate(row, column + static_cast<int>(word.size()) + 8);
  console.print(answer == 'Y' ? "Yes" : "No");
  return answer == 'Y';
}

}  // namespace form
