# Runs a libFuzzer target for a bounded time on a copy of its seeds:
#   cmake -DFUZZER=... -DSEEDS=dir-or-file|dir-or-file... -DWORK=... -DSECONDS=... [-DMAX_LEN=...]
#         -P RunFuzzer.cmake
# libFuzzer adds what it finds to its first corpus folder, so the seeds are copied there
# rather than fuzzed in place.
if(NOT MAX_LEN)
  set(MAX_LEN 4096)
endif()
get_filename_component(name ${FUZZER} NAME)
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK}/corpus ${WORK}/artifacts)
string(REPLACE "|" ";" seed_places "${SEEDS}")
foreach(place IN LISTS seed_places)
  if(IS_DIRECTORY ${place})
    file(GLOB seeds ${place}/*)
  else()
    set(seeds ${place})
  endif()
  file(COPY ${seeds} DESTINATION ${WORK}/corpus)
endforeach()
execute_process(
  COMMAND ${FUZZER} -max_total_time=${SECONDS} -max_len=${MAX_LEN} -print_final_stats=1
          -artifact_prefix=${WORK}/artifacts/ ${WORK}/corpus
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${name} failed (${result}); the input that did it is in ${WORK}/artifacts")
endif()
