// SPDX-License-Identifier: MIT
#pragma once
// Time as the emulated PC sees it: a monotonic count of nanoseconds from an arbitrary epoch,
// and the BIOS clock tick that everything timed is counted in.

#include <chrono>
#include <cstdint>

namespace platform {

using Time = std::chrono::nanoseconds;

// The BIOS timer fires 1,193,182 / 65,536 times a second: one tick is 54.925 ms.
inline constexpr Time kTick{54'925'494};

// The window effects are paced in units of 1/44 of a tick (about 1.25 ms).
inline constexpr Time kShortUnit = kTick / 44;

}  // namespace platform
