# cmake -DGENERATOR=make_file_fixtures -DDATA=tests/files/data -DWORK=... [-DEMULATOR=runner]
#       -P GeneratedFixturesTest.cmake
# The committed fixtures are exactly what the generator writes, file for file and byte for byte:
# a change to the generator or to the archive builder it shares with the tests that moves a byte is
# seen here, and so is a fixture edited by hand.
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND ${EMULATOR} "${GENERATOR}" "${WORK}" RESULT_VARIABLE status
                ERROR_VARIABLE err)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "make_file_fixtures: status ${status}: ${err}")
endif()

file(GLOB_RECURSE committed RELATIVE "${DATA}" "${DATA}/*")
file(GLOB_RECURSE made RELATIVE "${WORK}" "${WORK}/*")
set(only_committed ${committed})
list(REMOVE_ITEM only_committed ${made})
set(only_made ${made})
list(REMOVE_ITEM only_made ${committed})
if(only_committed OR only_made)
  message(FATAL_ERROR "committed but not made: ${only_committed}\nmade but not committed: "
                      "${only_made}")
endif()

set(differing)
foreach(name IN LISTS committed)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${DATA}/${name}" "${WORK}/${name}"
                  RESULT_VARIABLE differ)
  if(differ)
    list(APPEND differing "${name}")
  endif()
endforeach()
if(differing)
  message(FATAL_ERROR "made differently from the committed files: ${differing}")
endif()
list(LENGTH committed count)
message(STATUS "${count} fixtures made as committed")
