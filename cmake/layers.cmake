# SPDX-License-Identifier: MIT
# nodeapp_layer(<target> <folder below src> [LINKS <targets...>] [PUBLIC_HEADERS <names...>]
#               [SOURCES <extra files...>] [EXCLUDE <names...>] [POSIX_ONLY <names...>])
#
# One static library per layer, holding the .cpp and .h files of its folder (less EXCLUDE),
# those of the host it is built for chosen by nodeapp_host_files (below).
# Its public headers — those named in PUBLIC_HEADERS, and the headers of its own that these
# include — are all another layer may include: they
# are reached through an include directory of the layer's own in the build tree that holds a
# link to each of them under its path below src/. The layer's own files see all of its headers
# through a second, private directory, which its tests take too (nodeapp_layer_internals).
# The layers it stands on are linked PRIVATE, so a layer includes only the headers of the layers
# it names itself: an include of any other layer's header, or of another layer's private header,
# fails to compile.
#
# nodeapp::<name> is the layer's alias, <name> being the target without its prefix.

# The compiler's settings, given to each target of the project that links it.
add_library(nodeapp_options INTERFACE)
add_library(nodeapp::options ALIAS nodeapp_options)

function(nodeapp_header_links root)
  file(REMOVE_RECURSE ${root})
  foreach(file ${ARGN})
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR}/src ${file})
    get_filename_component(directory ${root}/${relative} DIRECTORY)
    file(MAKE_DIRECTORY ${directory})
    file(CREATE_LINK ${file} ${root}/${relative} SYMBOLIC)
  endforeach()
endfunction()

function(nodeapp_layer target folder)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "LINKS;PUBLIC_HEADERS;SOURCES;EXCLUDE;POSIX_ONLY")
  set(directory ${PROJECT_SOURCE_DIR}/src/${folder})
  file(GLOB sources CONFIGURE_DEPENDS ${directory}/*.cpp ${directory}/*.h)
  foreach(name ${arg_EXCLUDE})
    list(REMOVE_ITEM sources ${directory}/${name})
  endforeach()
  nodeapp_host_files(sources POSIX_ONLY ${arg_POSIX_ONLY})
  list(APPEND sources ${arg_SOURCES})
  set(headers ${sources})
  list(FILTER headers INCLUDE REGEX "\\.h$")
  set(public)
  foreach(name ${arg_PUBLIC_HEADERS})
    if(NOT EXISTS ${directory}/${name})
      message(FATAL_ERROR "${target}: public header ${folder}/${name} does not exist")
    endif()
    list(APPEND public ${directory}/${name})
  endforeach()
  # A public header's includes of its own layer are public as well.
  set(pending ${public})
  while(pending)
    list(POP_FRONT pending header)
    file(STRINGS ${header} includes REGEX "^#include \"${folder}/[^/\"]+\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"(.*)\".*" "\\1" included ${line})
      set(included ${PROJECT_SOURCE_DIR}/src/${included})
      if(NOT included IN_LIST public)
        list(APPEND public ${included})
        list(APPEND pending ${included})
      endif()
    endforeach()
  endwhile()
  nodeapp_header_links(${PROJECT_BINARY_DIR}/include/${target} ${public})
  nodeapp_header_links(${PROJECT_BINARY_DIR}/include-private/${target} ${headers})

  add_library(${target} STATIC ${sources})
  string(REGEX REPLACE "^nodeapp_" "" short ${target})
  add_library(nodeapp::${short} ALIAS ${target})
  target_include_directories(${target} PUBLIC ${PROJECT_BINARY_DIR}/include/${target}
                                       PRIVATE ${PROJECT_BINARY_DIR}/include-private/${target})
  target_link_libraries(${target} PRIVATE nodeapp_options ${arg_LINKS})
  # What a layer links is in its own interface only as far as its public headers say so;
  # the layers it stands on come with it at link time all the same.
  set_target_properties(${target} PROPERTIES NODEAPP_FOLDER ${folder})
endfunction()

# nodeapp_layer_internals(<target> <layers...>): <target> (a layer's tests) sees every header of
# the layers named, not only their public ones.
function(nodeapp_layer_internals target)
  foreach(layer ${ARGN})
    target_include_directories(${target} PRIVATE ${PROJECT_BINARY_DIR}/include-private/${layer})
    target_link_libraries(${target} PRIVATE ${layer})
  endforeach()
endfunction()

# nodeapp_host_files(<variable> [POSIX_ONLY <names...>])
#
# Chooses, from the sources in <variable>, those of the host being built for. A file NAME.cpp
# is written on POSIX calls; where a NAME_win32.cpp stands beside it, that one takes its place
# in the Windows build, behind the same header. The POSIX_ONLY names (without .cpp) are
# helpers of the POSIX files that the Windows build has no use for.
function(nodeapp_host_files variable)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "POSIX_ONLY")
  set(files ${${variable}})
  foreach(file ${${variable}})
    if(file MATCHES "^(.*)_win32\\.cpp$")
      if(WIN32)
        list(REMOVE_ITEM files ${CMAKE_MATCH_1}.cpp)
      else()
        list(REMOVE_ITEM files ${file})
      endif()
    endif()
    get_filename_component(name ${file} NAME_WE)
    if(WIN32 AND name IN_LIST arg_POSIX_ONLY)
      list(REMOVE_ITEM files ${file})
    endif()
  endforeach()
  set(${variable} ${files} PARENT_SCOPE)
endfunction()
