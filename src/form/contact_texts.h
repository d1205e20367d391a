// SPDX-License-Identifier: MIT
#pragma once
// The built-in contact and author lines of the information boxes. The boxes place every line
// at a fixed column laid out for a fixed width, so each text is exactly that long and stands
// centred. All names, numbers and addresses here are fictional.

#include <string_view>

namespace form::contact {

// Where to send the application file (the submission box).
inline constexpr std::string_view kCoordinatorName = "Mara Quill";                            // 10
inline constexpr std::string_view kOrganisationCareOf = "c/o Tovaro Network Central Office";  // 33
inline constexpr std::string_view kDataLine = "Data: 555-0142 (V.32bis 14.4k)";               // 30
inline constexpr std::string_view kVoiceLine = "Voice: 555-0187 (6-10 pm only)";              // 30
inline constexpr std::string_view kTovaroNode = "Tovaro: 7:70/1";                             // 14
inline constexpr std::string_view kOtherNetworkNode = "Lantern: 90:12/3";                     // 16

// To whom payments are made (the payment box).
inline constexpr std::string_view kPaymentCareOf = "c/o TNet";                     // 8
inline constexpr std::string_view kStreet = "1234 Example Street";                 // 19
inline constexpr std::string_view kTownAndProvince = "Fairhaven, Imaginary Prov";  // 25
inline constexpr std::string_view kCountryAndPostalCode = "Utopia A0A 0A0";        // 14

// The program's author (the credits box).
inline constexpr std::string_view kAuthorName = "Tamsin R. Okoro";         // 15
inline constexpr std::string_view kAuthorStreet = "421 Placeholder Lane";  // 20
inline constexpr std::string_view kAuthorTown = "Sampleton, Nowhere Pr.";  // 22
inline constexpr std::string_view kAuthorPostalCode = "A0A 0A0";           // 7

static_assert(kCoordinatorName.size() == 10);
static_assert(kOrganisationCareOf.size() == 33);
static_assert(kDataLine.size() == 30);
static_assert(kVoiceLine.size() == 30);
static_assert(kTovaroNode.size() == 14);
static_assert(kOtherNetworkNode.size() == 16);
static_assert(kPaymentCareOf.size() == 8);
static_assert(kStreet.size() == 19);
static_assert(kTownAndProvince.size() == 25);
static_assert(kCountryAndPostalCode.size() == 14);
static_assert(kAuthorName.size() == 15);
static_assert(kAuthorStreet.size() == 20);
static_assert(kAuthorTown.size() == 22);
static_assert(kAuthorPostalCode.size() == 7);

}  // namespace form::contact
