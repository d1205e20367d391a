// SPDX-License-Identifier: MIT
#pragma once
// File locks as flock(2) gives them, for a C library that only pretends to lock (the
// browser's): kept between the open descriptors of this one program, which is all the page
// runs. A lock held through another descriptor of the same file refuses a LOCK_NB request
// with EWOULDBLOCK; a request that would wait fails with EDEADLK, since nothing else runs
// while the program waits. A lock ends with LOCK_UN or when its descriptor is closed (unless
// the number is given again to a descriptor of the same file before the next lock is asked
// for: that one is then taken to hold it).

namespace platform::web {

int lockFile(int fd, int operation);

}  // namespace platform::web
