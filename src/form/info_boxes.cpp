// SPDX-License-Identifier: MIT
// The opening animation of the organisation's name and the boxes that frame the run: where
// to send the application file, to whom payments are made, and the credits.

#include <string_view>

#include "form/contact_texts.h"
#include "form/form.h"

namespace form {
namespace {

constexpr std::string_view kOrganisation = "Brenwold";

// A line of a box: where it stands and what it says.
struct BoxLine {
  int row;
  int column;
  std::string_view text;
};

// After a second, "(C)ontinue" blinks on the box's bottom edge; keys typed until then are
// dropped, and the box waits for C.
void awaitContinue(platform::Console& console, toolkit::KeyboardServices& keyboard, int row,
                   int column) {
  keyboard.Pause(1.0f);
  console.setForeground(30);
  console.locate(row, column);
  console.print("(C)ontinue");
  keyboard.FlushKeys();
  keyboard.WaitForContinue();
}

}  // namespace

void Form::ShowIntro() {
  // Row i, column 2i + 1: the name runs diagonally from row 3, column 7 to row 23, column 47.
  const auto writeNameAt = [this](int i) {
    console_.locate(i, 2 * i + 1);
    console_.print(kOrganisation);
  };
  // A bright copy of the name at row i for one step, then black again.
  const auto flashNameAt = [&](int i) {
    console_.setForeground(15);
    writeNameAt(i);
    toolkit_.keyboard.Pause(0.1f);
    console_.setForeground(0);
    writeNameAt(i);
  };

  for (int i = 3; i <= 23; ++i) {
    writeNameAt(i);
    toolkit_.keyboard.Pause(0.1f);
  }
  for (int i = 3; i <= 23; ++i) flashNameAt(i);
  for (int i = 22; i >= 3; --i) flashNameAt(i);
  toolkit_.keyboard.Pause(1.0f);
}

void Form::ShowSubmissionBox() {
  toolkit_.windows.OpenWindow({.top = 4, .left = 10, .height = 13, .width = 50},
                              {.attribute = 1, .frameStyle = 1, .shadowKind = 2, .speed = -1});

  console_.setColour(15, 0);
  console_.locate(5, 11);
  console_.printLine("Please complete the entire form and forward the");
  console_.locate(6, 13);
  console_.printLine("application file as a message attachment to:");

  console_.setColour(4, 0);
  const BoxLine lines[] = {
      {8, 30, contact::kCoordinatorName}, {10, 19, contact::kOrganisationCareOf},
      {11, 20, contact::kDataLine},       {12, 20, contact::kVoiceLine},
      {13, 28, contact::kTovaroNode},     {14, 27, contact::kOtherNetworkNode},
  };
  for (const BoxLine& line : lines) {
    console_.locate(line.row, line.column);
    console_.printLine(line.text);
  }

  awaitContinue(console_, toolkit_.keyboard, 16, 30);
}

void Form::ShowPaymentBox() {
  toolkit_.windows.OpenWindow({.top = 11, .left = 20, .height = 11, .width = 50},
                              {.attribute = 1, .frameStyle = 1, .shadowKind = 2, .speed = -1});

  console_.setColour(15, 0);
  console_.locate(12, 30);
  console_.printLine("Please make payments payable to:");

  console_.setColour(4, 0);
  const BoxLine lines[] = {
      {14, 40, contact::kCoordinatorName},
      {16, 41, contact::kPaymentCareOf},
      {17, 36, contact::kStreet},
      {18, 33, contact::kTownAndProvince},
      {19, 38, contact::kCountryAndPostalCode},
  };
  for (const BoxLine& line : lines) {
    console_.locate(line.row, line.column);
    console_.printLine(line.text);
  }

  awaitContinue(console_, toolkit_.keyboard, 21, 40);
}

void Form::ShowCredits() {
  toolkit_.windows.OpenWindow({.top = 10, .left = 15, .height = 9, .width = 50},
                              {.attribute = 4, .frameStyle = 2, .shadowKind = 2, .speed = 60});

  console_.setColour(15, 0);
  console_.locate(11, 17);
  console_.print("Coding by:");

  console_.setForeground(14);
  const BoxLine lines[] = {
      {11, 35, contact::kAuthorName},
      {13, 35, contact::kAuthorStreet},
      {14, 35, contact::kAuthorTown},
      {15, 35, contact::kAuthorPostalCode},
  };
  for (const BoxLine& line : lines) {
    console_.locate(line.row, line.column);
    console_.print(line.text);
  }

  toolkit_.keyboard.Pause(3.0f);
  toolkit_.windows.CloseWindow(-1);
}

}  // namespace form
