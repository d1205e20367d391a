# SPDX-License-Identifier: MIT
# nodeapp_layer(<target> SOURCES <files...> [LINKS <targets...>])
#
# One static library per layer. A layer sees its own headers and those of the layers it
# links, nothing else: its headers are reached through an include directory of its own in
# the build tree, holding a link to each header under its path below src/. A layer that
# includes a header of a layer it does not reach through its links therefore fails to
# compile; the links are passed on, so an include that skips over a layer it reaches compiles,
# and the IncludeRules test is what refuses it.
function(nodeapp_layer target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LINKS")
  set(root ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${root})
  foreach(file ${arg_SOURCES})
    if(file MATCHES "\\.h$")
      file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/src ${file})
      get_filename_component(directory ${root}/${relative} DIRECTORY)
      file(MAKE_DIRECTORY ${directory})
      file(CREATE_LINK ${file} ${root}/${relative} SYMBOLIC)
    endif()
  endforeach()
  add_library(${target} STATIC ${arg_SOURCES})
  target_include_directories(${target} PUBLIC ${root})
  target_link_libraries(${target} PUBLIC ${arg_LINKS})
endfunction()
