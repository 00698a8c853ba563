# zozirovi_source_date_epoch(<source dir> <release date> <out var> <out "from" var>)
#
# The time every stamp of a build takes: SOURCE_DATE_EPOCH from the
# environment when set, else the time of the checkout's last commit, else the
# one a source tarball carries in its file SOURCE_DATE_EPOCH, else midnight
# UTC of the release date (YYYY-MM-DD). Used when CMake configures and when cpack packages, so a package made
# after a new commit takes that commit's time even before a rebuild.

set(ZOZIROVI_EPOCH_FILE_NAME SOURCE_DATE_EPOCH)

function(zozirovi_source_date_epoch source release_date out_var from_var)
  set(epoch "")
  if(DEFINED ENV{SOURCE_DATE_EPOCH})
    set(epoch "$ENV{SOURCE_DATE_EPOCH}")
    set(from "the environment")
  else()
    find_program(ZOZIROVI_GIT git)
    if(ZOZIROVI_GIT)
      execute_process(COMMAND ${ZOZIROVI_GIT} rev-parse --show-toplevel
                      WORKING_DIRECTORY ${source}
                      OUTPUT_VARIABLE toplevel RESULT_VARIABLE failed
                      OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      if(NOT failed)
        file(REAL_PATH "${toplevel}" toplevel)
        file(REAL_PATH "${source}" source_real)
      endif()
      # A tarball unpacked inside some other repository must not take that one's commit.
      if(NOT failed AND toplevel STREQUAL source_real)
        execute_process(COMMAND ${ZOZIROVI_GIT} log -1 --format=%ct
                        WORKING_DIRECTORY ${source}
                        OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
        set(from "the last commit")
      endif()
    endif()
    if(epoch STREQUAL "" AND EXISTS ${source}/${ZOZIROVI_EPOCH_FILE_NAME})
      file(STRINGS ${source}/${ZOZIROVI_EPOCH_FILE_NAME} epoch LIMIT_COUNT 1)
      set(from "the source tarball")
    endif()
    if(epoch STREQUAL "")
      execute_process(COMMAND date -u -d "${release_date} 00:00:00" +%s
                      OUTPUT_VARIABLE epoch OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
      set(from "the release date ${release_date}")
    endif()
  endif()
  if(NOT epoch MATCHES "^[0-9]+$")
    message(FATAL_ERROR "SOURCE_DATE_EPOCH from ${from} is not a number of seconds: '${epoch}'")
  endif()
  set(${out_var} ${epoch} PARENT_SCOPE)
  set(${from_var} "${from}" PARENT_SCOPE)
endfunction()
