// SPDX-License-Identifier: MIT
#pragma once
// The screens of the opening and closing sequence, built from their layout: the intro's
// diagonal, the submission, payment and credits boxes.

#include <cstdint>

#include "form/contact_texts.h"
#include "support/screen_compare.h"

namespace opening_screens {

using testing_support::ScreenBuilder;
namespace contact = form::contact;

inline constexpr std::uint8_t kBlue = 0x10;        // black on blue: the screen and the names
inline constexpr std::uint8_t kBrightName = 0x1F;  // bright white on blue
inline constexpr std::uint8_t kBoxText = 0x0F;     // bright white on black
inline constexpr std::uint8_t kContact = 0x04;     // red on black
inline constexpr std::uint8_t kAuthor = 0x0E;      // yellow on black
inline constexpr std::uint8_t kContinue = 0x8E;    // blinking yellow on black
inline constexpr std::uint8_t kSolidShadow = 0x07;

// The screen the intro leaves: the name down the diagonal, black on blue.
inline ScreenBuilder introScreen() {
  ScreenBuilder s(kBlue);
  for (int i = 3; i <= 23; ++i) s.text(i, 2 * i + 1, "Brenwold", kBlue);
  return s;
}

// A box of the window stack with a solid shadow on the right and below.
inline void box(ScreenBuilder& s, int top, int left, int bottom, int right, int style,
                std::uint8_t attribute) {
  s.fill(top, left, bottom, right, ' ', attribute);
  s.frame(top, left, bottom, right, style, attribute);
  s.fill(top + 1, right + 1, bottom + 1, right + 1, ' ', kSolidShadow);
  s.fill(bottom + 1, left + 1, bottom + 1, right + 1, ' ', kSolidShadow);
}

inline ScreenBuilder withSubmissionBox(ScreenBuilder s) {
  box(s, 4, 10, 16, 59, 1, 0x01);
  s.text(5, 11, "Please complete the entire form and forward the", kBoxText);
  s.text(6, 13, "application file as a message attachment to:", kBoxText);
  s.text(8, 30, contact::kCoordinatorName, kContact);
  s.text(10, 19, contact::kOrganisationCareOf, kContact);
  s.text(11, 20, contact::kDataLine, kContact);
  s.text(12, 20, contact::kVoiceLine, kContact);
  s.text(13, 28, contact::kTovaroNode, kContact);
  s.text(14, 27, contact::kOtherNetworkNode, kContact);
  s.text(16, 30, "(C)ontinue", kContinue);
  return s;
}

inline ScreenBuilder withPaymentBox(ScreenBuilder s) {
  box(s, 11, 20, 21, 69, 1, 0x01);
  s.text(12, 30, "Please make payments payable to:", kBoxText);
  s.text(14, 40, contact::kCoordinatorName, kContact);
  s.text(16, 41, contact::kPaymentCareOf, kContact);
  s.text(17, 36, contact::kStreet, kContact);
  s.text(18, 33, contact::kTownAndProvince, kContact);
  s.text(19, 38, contact::kCountryAndPostalCode, kContact);
  s.text(21, 40, "(C)ontinue", kContinue);
  return s;
}

inline ScreenBuilder withCreditsBox(ScreenBuilder s) {
  box(s, 10, 15, 18, 64, 2, 0x04);
  s.text(11, 17, "Coding by:", kBoxText);
  s.text(11, 35, contact::kAuthorName, kAuthor);
  s.text(13, 35, contact::kAuthorStreet, kAuthor);
  s.text(14, 35, contact::kAuthorTown, kAuthor);
  s.text(15, 35, contact::kAuthorPostalCode, kAuthor);
  return s;
}

}  // namespace opening_screens
