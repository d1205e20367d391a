// SPDX-License-Identifier: MIT
#pragma once
// What a save of the application file is held to on every host (text_file.cpp and its
// Windows version): the names it refuses, how long it waits for other saves of the name, how
// many temporary names it tries, and the messages for the saves that come between.

#include <chrono>
#include <cstddef>
#include <string_view>

namespace platform {

// Bytes gathered before they are written.
inline constexpr std::size_t kSaveBufferSize = std::size_t{64} * 1024;

// How long a save waits for other saves of the same name, each of which holds the lock only
// to keep the file it replaces and rename its own into place.
inline constexpr std::chrono::milliseconds kSaveLockLimit{5000};

// Numbers tried before the temporary names count as all taken: with nine in ten of the
// million taken, all of a hundred random ones are taken once in 38,000 saves.
inline constexpr int kTemporaryNameAttempts = 100;

inline constexpr const char* kLockedOut = "File in use by another save";
inline constexpr const char* kSavedMeanwhile = "File saved meanwhile by another copy";

// Whether a DOS name names no file at all (blank, or ending in a separator or a drive).
bool namesNoFile(std::string_view dosName);

}  // namespace platform
