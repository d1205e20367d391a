#!/bin/sh
# SPDX-License-Identifier: MIT
# Renders the manual page as man shows it on an 80-column terminal; any warning of man or of
# the formatter fails. Skipped (77) where man is not installed.
set -u
page=$1
if ! command -v man >/dev/null 2>&1; then
  echo "man is not installed: skipped"
  exit 77
fi
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
if [ -n "$warnings" ]; then
  printf '%s\n' "$warnings"
  exit 1
fi
