#!/bin/sh
# SPDX-License-Identifier: MIT
# Every source file of the tree names its licence in an SPDX line near its top (after a "#!"
# or "<!doctype" line): C++, JavaScript, CSS, HTML, CMake, scripts and the manual page.
# Data (pictures, the font, fuzz seeds), configuration and prose carry none.
#
#   tests/licence/check_spdx_lines.sh [SOURCE_DIRECTORY]
set -eu
cd "${1:-$(dirname "$0")/../..}"

# The files git tracks; outside a git checkout, every file below the directory but build/.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list() { git ls-files; }
else
  list() { find . -path ./build -prune -o -type f -print | sed 's|^\./||'; }
fi

missing=0
for file in $(list); do
  case "$file" in
    *.cpp | *.h | *.js | *.css | *.html | *.cmake | *.py | *.sh | *.1 | CMakeLists.txt | \
      */CMakeLists.txt | .ci/* | scripts/*) ;;
    *) continue ;;
  esac
  if ! head -n 3 "$file" | grep -q 'SPDX-License-Identifier: MIT'; then
    echo "no SPDX line in the first lines of $file" >&2
    missing=1
  fi
done
[ "$missing" -eq 0 ] && echo "every source file carries its SPDX line"
exit "$missing"
