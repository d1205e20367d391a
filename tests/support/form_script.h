#pragma once
// What the tests of the form share: scripts that fill the form, and the form's input areas
// as the editor first draws them.

#include <string>
#include <vector>

#include "platform/input_event.h"
#include "support/screen_compare.h"

namespace testing_support {

// Keys that type each text into the next field, from the current one on, Enter after each.
std::vector<platform::KeyPress> fillFields(const std::vector<std::string>& texts);

// One key list after the other.
std::vector<platform::KeyPress> operator+(std::vector<platform::KeyPress> a,
                                          const std::vector<platform::KeyPress>& b);

// Paints the 21 input areas with their starting texts, light grey on blue.
ScreenBuilder& paintEnteredFields(ScreenBuilder& screen);

}  // namespace testing_support
