# The same commit builds to the same bytes wherever and whenever it is built.
# Every time stamp comes from SOURCE_DATE_EPOCH (cmake/SourceDateEpoch.cmake);
# it reaches the build-time tools through the launcher below and cpack
# through dist/CPackProjectConfig.cmake.in.

include(${CMAKE_CURRENT_LIST_DIR}/SourceDateEpoch.cmake)
zozirovi_source_date_epoch(${CMAKE_SOURCE_DIR} ${ZOZIROVI_RELEASE_DATE} ZOZIROVI_SOURCE_DATE_EPOCH epoch_from)
message(STATUS "SOURCE_DATE_EPOCH: ${ZOZIROVI_SOURCE_DATE_EPOCH} (from ${epoch_from})")

# A new commit or another checkout configures again, so the time follows it.
find_program(ZOZIROVI_GIT git)
if(ZOZIROVI_GIT AND epoch_from STREQUAL "the last commit")
  execute_process(COMMAND ${ZOZIROVI_GIT} rev-parse --absolute-git-dir
                  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
                  OUTPUT_VARIABLE git_dir OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
  if(EXISTS "${git_dir}/logs/HEAD")
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${git_dir}/logs/HEAD)
  endif()
endif()

# Qt's resource compiler stamps each file with its modification time unless
# SOURCE_DATE_EPOCH is set where it runs; so do other tools. Every custom
# command (AUTORCC's and AUTOMOC's included) runs with it.
set_property(GLOBAL PROPERTY RULE_LAUNCH_CUSTOM
  "${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${ZOZIROVI_SOURCE_DATE_EPOCH}")
# The compiler is not given it: __DATE__ and __TIME__ are refused outright.
add_compile_options(-Werror=date-time)
# No build folder or source folder in what the compiler writes (debug
# information, __FILE__). The build folder's rule comes last, so it wins when
# the build folder lies inside the sources.
add_compile_options(-ffile-prefix-map=${CMAKE_SOURCE_DIR}/=
                    -ffile-prefix-map=${CMAKE_BINARY_DIR}/=)
# Folders `cmake --install` creates get 0755 whatever the umask (the package's
# modes are set in dist/RepackDeb.cmake).
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
