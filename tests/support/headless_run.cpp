#include "support/headless_run.h"

namespace testing_support {

HeadlessRun::HeadlessRun(platform::headless::HeadlessOptions options)
    : backend(options), program(backend, directory.path()) {}

}  // namespace testing_support
