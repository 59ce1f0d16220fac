# Run by CPack after the install rules have filled its staging folder: the program loses the
# compiler's note of its version (.comment, which the strip keeps), the manual page is
# replaced by its gzip form, and the package's own documents are added where Debian keeps them,
# /usr/share/doc/quelb: the copyright file and, for a native package, changelog.gz. gzip -n: no
# name or time stamp, so the package is reproducible.
set(root ${CPACK_TEMPORARY_INSTALL_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
execute_process(COMMAND ${CPACK_QUELB_OBJCOPY} --remove-section=.comment ${root}/bin/quelb
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "objcopy ${root}/bin/quelb failed")
endif()

file(GLOB_RECURSE pages ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/quelb.1)
if(NOT pages)
  message(FATAL_ERROR "no manual page in ${CPACK_TEMPORARY_INSTALL_DIRECTORY}")
endif()
foreach(page ${pages})
  execute_process(COMMAND gzip -9nf ${page} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "gzip ${page} failed")
  endif()
endforeach()

set(doc ${root}/share/doc/quelb)
file(MAKE_DIRECTORY ${doc})
file(COPY_FILE ${CPACK_QUELB_COPYRIGHT} ${doc}/copyright)
file(CHMOD ${doc}/copyright PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
execute_process(COMMAND gzip -9nc ${CPACK_QUELB_CHANGELOG} OUTPUT_FILE ${doc}/changelog.gz
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip ${CPACK_QUELB_CHANGELOG} failed")
endif()
file(CHMOD ${doc}/changelog.gz PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
