# SPDX-License-Identifier: MIT
# The compiler's settings for every target of the project: each links nodeapp_options (the
# layers do so through nodeapp_layer), so nothing here reaches code built from elsewhere.

target_compile_features(nodeapp_options INTERFACE cxx_std_20)
target_compile_options(nodeapp_options INTERFACE -Wall -Wextra -Wpedantic)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  # GCC 12 at -O3 warns of an overlapping copy inside its own std::string operator+ whenever a
  # literal is joined to a string (a known false positive of that release's inliner).
  target_compile_options(nodeapp_options INTERFACE -Wno-restrict)
endif()
if(NODEAPP_WERROR)
  target_compile_options(nodeapp_options INTERFACE -Werror)
endif()
if(WIN32)
  # windows.h without its min and max macros and its rarely used parts; the C runtime's
  # localtime_r and gmtime_r, as POSIX has them.
  target_compile_definitions(nodeapp_options INTERFACE NOMINMAX WIN32_LEAN_AND_MEAN
                             _POSIX_THREAD_SAFE_FUNCTIONS=200112L)
endif()
# Each function and datum in a section of its own, so that linking the program keeps only
# what it uses.
target_compile_options(nodeapp_options INTERFACE -ffunction-sections -fdata-sections)
if(EMSCRIPTEN)
  # Failed file operations are exceptions that the form catches: WebAssembly needs them on.
  target_compile_options(nodeapp_options INTERFACE -fexceptions)
  target_link_options(nodeapp_options INTERFACE -fexceptions)
endif()
if(NODEAPP_SANITIZE)
  target_compile_options(nodeapp_options INTERFACE -fsanitize=address,undefined
                         -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  target_link_options(nodeapp_options INTERFACE -fsanitize=address,undefined)
endif()
# The hardening Debian asks of a program: checked buffer functions where the compiler knows
# the sizes (which needs optimisation), a guarded stack, a position-independent program whose
# relocations are all resolved at start and then made read-only.
if(NODEAPP_HARDEN AND NOT EMSCRIPTEN AND NOT NODEAPP_SANITIZE AND NOT NODEAPP_FUZZ)
  target_compile_options(nodeapp_options INTERFACE
    $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>
    -fstack-protector-strong)
  if(WIN32)
    # mingw-w64's guard and checked functions are in libssp, which the option links in. A
    # Windows program is relocatable as it is, and has no ELF sections to make read-only.
    target_link_options(nodeapp_options INTERFACE -fstack-protector-strong)
  else()
    set(CMAKE_POSITION_INDEPENDENT_CODE ON)
    include(CheckPIESupported)
    check_pie_supported()
    target_link_options(nodeapp_options INTERFACE -Wl,-z,relro -Wl,-z,now)
  endif()
endif()
