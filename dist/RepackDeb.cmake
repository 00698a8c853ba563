# Run by cpack after it has made the .deb (CPACK_POST_BUILD_SCRIPTS).
#
# CPack (CMake 3.25) gives the .deb's own members and the folders in it the
# modes the packager's umask leaves, so a package built under umask 077 or
# 002 differs from one built under 022. dpkg-deb builds it again from the
# same tree: modes set here, root as owner, members sorted, every time taken
# from SOURCE_DATE_EPOCH (set by CPackProjectConfig.cmake) and gzip headers
# without a time.

foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  set(tree "${package}.tree")
  file(REMOVE_RECURSE "${tree}")
  execute_process(COMMAND dpkg-deb --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  # Folders and executables 0755, every other file 0644.
  execute_process(COMMAND chmod -R u=rwX,go=rX "${tree}" COMMAND_ERROR_IS_FATAL ANY)
  execute_process(COMMAND dpkg-deb --root-owner-group -Zgzip --build "${tree}" "${package}"
                  OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
  file(REMOVE_RECURSE "${tree}")
endforeach()
