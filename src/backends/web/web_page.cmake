# SPDX-License-Identifier: MIT
# The web page: a folder that any static web server can serve, holding the page, its script
# and style, the font, and the program as nodeapp.js and nodeapp.wasm.

set(NODEAPP_SITE ${PROJECT_BINARY_DIR}/site)
set(NODEAPP_PAGE_DIR ${PROJECT_SOURCE_DIR}/src/backends/web/page)

add_executable(nodeapp ${PROJECT_SOURCE_DIR}/src/main/web_main.cpp)
target_link_libraries(nodeapp PRIVATE nodeapp_options nodeapp_form nodeapp_web nodeapp_pc)
set_target_properties(nodeapp PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${NODEAPP_SITE} SUFFIX ".js")
target_link_options(nodeapp PRIVATE
  # The program's waits block: Asyncify unwinds to the browser and back at each one.
  -sASYNCIFY
  "-sASYNCIFY_IMPORTS=['page_sleep','page_mount_drive','page_keep_state_file']"
  -sASYNCIFY_STACK_SIZE=65536
  -sENVIRONMENT=web
  -sALLOW_MEMORY_GROWTH
  -sEXIT_RUNTIME=0
  "-sEXPORTED_RUNTIME_METHODS=['FS','lengthBytesUTF8','stringToUTF8']"
  "-sEXPORTED_FUNCTIONS=['_main','_malloc','_free']"
  # fsync of drive C:'s directory stores the save in the browser (page/nodeapp-drive.js).
  --js-library ${PROJECT_SOURCE_DIR}/src/backends/web/drive_fsync.js)
set_property(TARGET nodeapp APPEND PROPERTY LINK_DEPENDS
  ${PROJECT_SOURCE_DIR}/src/backends/web/drive_fsync.js)

file(GLOB NODEAPP_PAGE_FILES CONFIGURE_DEPENDS ${NODEAPP_PAGE_DIR}/*)
foreach(page_file ${NODEAPP_PAGE_FILES})
  get_filename_component(name ${page_file} NAME)
  configure_file(${page_file} ${NODEAPP_SITE}/${name} COPYONLY)
endforeach()
