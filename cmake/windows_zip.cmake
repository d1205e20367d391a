# SPDX-License-Identifier: MIT
# The Windows zip, made by cpack in the windows build directory: nodeapp.exe (linked
# statically, so it needs no DLL beside it), the user's README and the licence side by side at
# its top, as a Windows program is unpacked and started, and the notes and pictures the README
# links to below docs\.
if(TARGET nodeapp)
  install(TARGETS nodeapp RUNTIME DESTINATION .)
endif()
install(FILES ${PROJECT_BINARY_DIR}/README.md DESTINATION .)
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/docs/terminals.md ${PROJECT_SOURCE_DIR}/docs/door.md
              ${NODEAPP_PICTURES}
        DESTINATION docs)

set(CPACK_PACKAGE_NAME nodeapp)
set(CPACK_PACKAGE_VENDOR "The nodeapp developers")
set(CPACK_PACKAGE_FILE_NAME nodeapp-${PROJECT_VERSION}-win64)
set(CPACK_GENERATOR ZIP)
set(CPACK_STRIP_FILES ON)
include(CPack)
