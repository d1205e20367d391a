# SPDX-License-Identifier: MIT
# Installing and packaging: the program, its manual page and its documents, and a Debian
# package made from the same install rules (cpack -G DEB in the build directory); on Windows a
# zip (windows_zip.cmake).
include(GNUInstallDirs)

# The user's README, the sources' README without its parts for developers
# (cmake/user_readme.cmake). It keeps its links: its pictures and notes sit below it as they
# do in the sources.
add_custom_command(
  OUTPUT ${PROJECT_BINARY_DIR}/README.md
  COMMAND ${CMAKE_COMMAND} -DSOURCE=${PROJECT_SOURCE_DIR}/README.md
          -DOUTPUT=${PROJECT_BINARY_DIR}/README.md -P ${PROJECT_SOURCE_DIR}/cmake/user_readme.cmake
  DEPENDS ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/cmake/user_readme.cmake
  COMMENT "Making the user's README")
add_custom_target(nodeapp_user_readme ALL DEPENDS ${PROJECT_BINARY_DIR}/README.md)
# The pictures of the form (the web page's picture belongs to the sources' README only).
file(GLOB NODEAPP_PICTURES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/docs/*.svg)

if(WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows_zip.cmake)
  return()
endif()

# <file>.gz in the build directory, compressed as Debian keeps manual pages and changelogs
# (best compression, no name or time stamp inside), made by the target <target>.
function(nodeapp_gzip target file)
  get_filename_component(name ${file} NAME)
  add_custom_command(
    OUTPUT ${PROJECT_BINARY_DIR}/${name}.gz
    COMMAND gzip -9 -n -c ${file} > ${PROJECT_BINARY_DIR}/${name}.gz
    DEPENDS ${file}
    COMMENT "Compressing ${name}")
  add_custom_target(${target} ALL DEPENDS ${PROJECT_BINARY_DIR}/${name}.gz)
endfunction()

# The manual page, with the version filled in.
set(NODEAPP_VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/docs/nodeapp.1 ${PROJECT_BINARY_DIR}/nodeapp.1 @ONLY)
nodeapp_gzip(nodeapp_manual ${PROJECT_BINARY_DIR}/nodeapp.1)
nodeapp_gzip(nodeapp_changelog ${PROJECT_SOURCE_DIR}/packaging/changelog)

if(TARGET nodeapp)
  install(TARGETS nodeapp RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # A stripped install (cmake --install --strip, and the package) also drops the compilers'
  # version notes, which only make the file larger.
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      execute_process(COMMAND \"${CMAKE_OBJCOPY}\" --remove-section=.comment
        \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/nodeapp\"
        COMMAND_ERROR_IS_FATAL ANY)
    endif()")
endif()
install(FILES ${PROJECT_BINARY_DIR}/nodeapp.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The licence in Debian's machine-readable form, and the changes, where Debian keeps them.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${PROJECT_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_BINARY_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/docs/terminals.md ${PROJECT_SOURCE_DIR}/docs/door.md
              ${NODEAPP_PICTURES}
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/docs)

set(CPACK_PACKAGE_NAME nodeapp)
set(CPACK_PACKAGE_VENDOR "The nodeapp developers")
# The project has no mail address of its own yet. A .invalid domain can never deliver to
# someone else's mailbox; a real address replaces it before the package is published.
set(CPACK_PACKAGE_CONTACT "nodeapp developers <nodeapp@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tovaro Node Application Form, a full-screen form for the terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "The form with which the operator of a bulletin-board system applies to\n"
    "become a node of the Tovaro network, as a PC draws it: an 80x25 colour\n"
    "text screen of framed, shadowed windows, 21 masked input fields, a\n"
    "keyboard help box, save and quit questions and a pick list to load an\n"
    "application back. The filled form is saved as a plain-text .APP file.\n"
    "It runs in any ANSI terminal of 80x24 or more.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
