# SPDX-License-Identifier: MIT
# cmake -DCOMPILER=... -DINCLUDES=<dir;dir...> -DHEADER=<as included> -DEXPECT=refused|compiles
#       -DWORK=<scratch folder> -P build_refuses.cmake
#
# Compiles a file that includes HEADER with the include directories a layer is built with, and
# fails unless the compiler does what EXPECT says: "refused" wants the header itself not found
# (not some other error), "compiles" wants no error at all.
file(MAKE_DIRECTORY ${WORK})
string(MAKE_C_IDENTIFIER "${HEADER}" name)
set(probe ${WORK}/${name}.cpp)
file(WRITE ${probe} "#include \"${HEADER}\"\n")
set(flags)
foreach(directory ${INCLUDES})
  list(APPEND flags -I${directory})
endforeach()
execute_process(COMMAND ${COMPILER} -std=c++20 -fsyntax-only ${flags} ${probe}
                RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
if(EXPECT STREQUAL "compiles")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "including ${HEADER} should compile:\n${errors}")
  endif()
elseif(status EQUAL 0)
  message(FATAL_ERROR "including ${HEADER} compiled, but the layer may not include it")
else()
  string(REGEX MATCH "fatal error: [^\n]*(No such file|not found)" missing "${errors}")
  if(NOT missing)
    message(FATAL_ERROR "including ${HEADER} failed for another reason than a missing header:\n${errors}")
  endif()
  message(STATUS "refused as it should be: ${missing}")
endif()
