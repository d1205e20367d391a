#pragma once
// What the tests of the form share: scripts that fill the form, and the form's input areas
// as the editor first draws them.

#include <cstddef>
#include <string>
#include <vector>

#include "platform/input_event.h"
#include "platform/video_memory.h"
#include "support/headless_run.h"
#include "support/screen_compare.h"

namespace testing_support {

// Keys that type each text into the next field, from the current one on, Enter after each.
std::vector<platform::KeyPress> fillFields(const std::vector<std::string>& texts);

// One key list after the other.
std::vector<platform::KeyPress> operator+(std::vector<platform::KeyPress> a,
                                          const std::vector<platform::KeyPress>& b);

// The C keys of the two opening boxes.
void passOpening(HeadlessRun& run);

// Ctrl F10, no to saving, yes to quitting, and the C keys of the two closing boxes.
void quitWithoutSaving(HeadlessRun& run);

// The text of a screen at a row and column from 1.
std::string textAt(const platform::VideoMemory& screen, int row, int column, std::size_t length);

// Paints the 21 input areas with their starting texts, light grey on blue.
ScreenBuilder& paintEnteredFields(ScreenBuilder& screen);

}  // namespace testing_support
