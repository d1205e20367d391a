// SPDX-License-Identifier: MIT
#pragma once
// What the tests of the form share: scripts that fill the form, and the form's input areas
// as the editor first draws them.

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "backends/headless/headless_backend.h"
#include "platform/clock_time.h"
#include "platform/input_event.h"
#include "platform/screen_page.h"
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
// Ctrl F10, yes to saving, yes to quitting, and the C keys of the two closing boxes.
void saveAndQuit(HeadlessRun& run);

// The text of a screen at a row and column from 1.
std::string textAt(const platform::ScreenPage& screen, int row, int column, std::size_t length);

// How long a box took to open at its speed: from the first frame of its opening effect (the
// one after the last frame whose cells are those of `before`) to the first frame for which
// `shown` holds. Time{-1} when there is no such frame.
platform::Time openingTime(const std::vector<platform::headless::Frame>& frames,
                           const platform::ScreenPage& before,
                           const std::function<bool(const platform::ScreenPage&)>& shown);

// How many clock ticks a screen stood still: from the first frame for which `shown` holds to
// the next frame whose cells differ from it. -1 when there are no such frames.
int ticksShown(const std::vector<platform::headless::Frame>& frames,
               const std::function<bool(const platform::ScreenPage&)>& shown);

// Paints the 21 input areas with their starting texts, light grey on blue.
ScreenBuilder& paintEnteredFields(ScreenBuilder& screen);

}  // namespace testing_support
