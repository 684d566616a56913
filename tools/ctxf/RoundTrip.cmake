# cmake -DCTXF=... -DWORK=... [-DEMULATOR=runner] -P RoundTrip.cmake
# The archiver from the outside: a tree with Cyrillic names, both storing and compressing, packed
# and extracted again gives the same names and bytes; its listing shows the names in UTF-8.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/src/Справка" "${WORK}/out")
file(WRITE "${WORK}/src/Справка/Жук.txt" "жужжит\n")
file(WRITE "${WORK}/src/plain.bin" "plain bytes")

function(run)
  execute_process(COMMAND ${EMULATOR} "${CTXF}" ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err WORKING_DIRECTORY "${WORK}")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "ctxf ${ARGN}: status ${status}: ${err}")
  endif()
  set(last_out "${out}" PARENT_SCOPE)
endfunction()

foreach(method 0 3)
  file(REMOVE_RECURSE "${WORK}/out")
  file(REMOVE "${WORK}/a.cxf")
  run(a -m${method} -C src a.cxf Справка plain.bin)
  run(l a.cxf)
  if(NOT last_out MATCHES "Справка\\\\Жук\\.txt")
    message(FATAL_ERROR "method ${method}: the listing lost the Cyrillic name: ${last_out}")
  endif()
  run(x a.cxf -o out)
  foreach(name "Справка/Жук.txt" "plain.bin")
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${WORK}/src/${name}"
                            "${WORK}/out/${name}" RESULT_VARIABLE differ)
    if(differ)
      message(FATAL_ERROR "method ${method}: ${name} did not come back as it went in")
    endif()
  endforeach()
endforeach()

# A list of patterns under a Cyrillic name is found (on Windows its name must not pass through
# the ANSI code page).
file(REMOVE_RECURSE "${WORK}/out")
file(WRITE "${WORK}/списки.txt" "Справка/*\n")
run(x a.cxf -o out @списки.txt)
if(NOT EXISTS "${WORK}/out/Справка/Жук.txt" OR EXISTS "${WORK}/out/plain.bin")
  message(FATAL_ERROR "the list @списки.txt did not select exactly Справка/*")
endif()
file(REMOVE_RECURSE "${WORK}")
