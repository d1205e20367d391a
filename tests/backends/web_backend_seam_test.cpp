// SPDX-License-Identifier: MIT
// The web page's backend is compiled only for the browser; its declaration is compiled here
// too, so that a change of the backend seam that it does not follow fails every build.

#include <type_traits>

#include "backends/web/web_backend.h"

static_assert(!std::is_abstract_v<platform::web::WebBackend>,
              "the web backend implements every operation of the seam");
