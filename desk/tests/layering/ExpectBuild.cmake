# Builds TARGET in BUILD_DIR and checks the outcome: EXPECT=pass, or EXPECT=fail with the
# build output matching MATCH (so that a failure for any other reason is not taken as proof).
execute_process(
  COMMAND ${CMAKE_COMMAND} --build ${BUILD_DIR} --target ${TARGET}
  RESULT_VARIABLE result
  OUTPUT_VARIABLE output
  ERROR_VARIABLE output)

if(EXPECT STREQUAL "fail")
  if(result EQUAL 0)
    message(FATAL_ERROR "${TARGET} compiled but must not:\n${output}")
  endif()
  if(NOT output MATCHES "${MATCH}")
    message(FATAL_ERROR "${TARGET} failed, but not on ${MATCH}:\n${output}")
  endif()
  message(STATUS "${TARGET} failed on ${MATCH}, as it must")
else()
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${TARGET} did not compile:\n${output}")
  endif()
  message(STATUS "${TARGET} compiled")
endif()
