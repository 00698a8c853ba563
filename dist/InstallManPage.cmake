# Run when the game is installed (install(CODE) in dist/CMakeLists.txt): puts
# the manual page in place, naming the folder the game is installed in now.
# Given ZOZIROVI_MAN_PAGE_IN, and ZOZIROVI_GAME_DIR and ZOZIROVI_MAN_DIR
# relative to the prefix (or absolute).

foreach(var ZOZIROVI_GAME_DIR ZOZIROVI_MAN_DIR)
  if(NOT IS_ABSOLUTE "${${var}}")
    set(${var} "${CMAKE_INSTALL_PREFIX}/${${var}}")
  endif()
endforeach()
# The page shows the folder with its trailing slash.
string(REGEX REPLACE "/+$" "" ZOZIROVI_GAME_DIR "${ZOZIROVI_GAME_DIR}")
string(APPEND ZOZIROVI_GAME_DIR "/")

set(page "$ENV{DESTDIR}${ZOZIROVI_MAN_DIR}/zozirovi.6")
message(STATUS "Installing: ${page}.gz")
file(MAKE_DIRECTORY "$ENV{DESTDIR}${ZOZIROVI_MAN_DIR}")
configure_file("${ZOZIROVI_MAN_PAGE_IN}" "${page}" @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
# No name and no time in the gzip header.
execute_process(COMMAND gzip -9nf "${page}" COMMAND_ERROR_IS_FATAL ANY)
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${ZOZIROVI_MAN_DIR}/zozirovi.6.gz")
