# Run by CPack on its staging folder after CPACK_STRIP_FILES has stripped the programs: a
# plain strip keeps the compiler's .comment and the old .note sections, which nothing reads
# at run time. Debian's own dh_strip removes them, and so does this.
file(GLOB programs "${CPACK_TEMPORARY_DIRECTORY}/usr/bin/*")
if(NOT programs)
  message(FATAL_ERROR "no programs in ${CPACK_TEMPORARY_DIRECTORY}/usr/bin to strip")
endif()
foreach(program IN LISTS programs)
  execute_process(COMMAND "${CPACK_QUENDAL_STRIP}" --remove-section=.comment --remove-section=.note "${program}"
                  RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${CPACK_QUENDAL_STRIP} could not remove the unneeded sections of ${program}")
  endif()
endforeach()
