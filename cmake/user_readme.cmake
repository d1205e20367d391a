# SPDX-License-Identifier: MIT
# The README that is installed, made from the README of the sources: the parts between
# "<!-- developers" and "<!-- /developers -->" (building, testing, CI, measurements, the
# layout of the code) are left out, so that the installed copy tells a user what the program
# does and how to use it, and links only to what is installed beside it. One file stays the
# source of both, so that they cannot drift apart.
#
#   cmake -DSOURCE=README.md -DOUTPUT=build/README.md -P cmake/user_readme.cmake
cmake_minimum_required(VERSION 3.21)
file(READ "${SOURCE}" text)
set(user "")
while(TRUE)
  string(FIND "${text}" "<!-- developers" start)
  if(start EQUAL -1)
    string(APPEND user "${text}")
    break()
  endif()
  string(SUBSTRING "${text}" 0 ${start} before)
  string(APPEND user "${before}")
  string(SUBSTRING "${text}" ${start} -1 text)
  set(close "<!-- /developers -->\n")
  string(FIND "${text}" "${close}" end)
  if(end EQUAL -1)
    message(FATAL_ERROR "${SOURCE}: a developers' part without its closing mark")
  endif()
  string(LENGTH "${close}" length)
  math(EXPR end "${end} + ${length}")
  string(SUBSTRING "${text}" ${end} -1 text)
endwhile()
# A part left out between two paragraphs leaves one empty line, not two.
string(REGEX REPLACE "\n\n\n+" "\n\n" user "${user}")
file(WRITE "${OUTPUT}" "${user}")
