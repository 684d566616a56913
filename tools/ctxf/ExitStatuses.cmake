# cmake -DCTXF=... -DDATA=tests/files/data -DWORK=... [-DEMULATOR=runner] -P ExitStatuses.cmake
# What a script calling the archiver relies on, on every system it is built for: 0 done, 1 fatal,
# 2 finished with something left out or failing its check, 3 a usage error; and a message that
# says which.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(expect expected_status message_pattern)
  execute_process(COMMAND ${EMULATOR} "${CTXF}" ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err WORKING_DIRECTORY "${WORK}")
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "ctxf ${ARGN}: status ${status}, expected ${expected_status}: ${err}")
  endif()
  if(NOT "${out}${err}" MATCHES "${message_pattern}")
    message(FATAL_ERROR "ctxf ${ARGN}: no \"${message_pattern}\" in: ${out}${err}")
  endif()
endfunction()

expect(0 "hello\\.txt" t "${DATA}/good-stored.cxf")
expect(2 "CRC" t "${DATA}/bad-entry-crc.cxf")
expect(1 "Header damage" t "${DATA}/bad-marker.cxf")
expect(1 "Cannot open archive" l "${WORK}/missing.cxf")
expect(3 "subcommand" --bogus)
expect(3 "bogus" l --bogus "${DATA}/good-stored.cxf")
expect(2 "nomatch" x "${DATA}/good-stored.cxf" "nomatch*" -o out)
expect(0 "Decompressed 4 file" x "${DATA}/good-stored.cxf" -o out)
if(NOT EXISTS "${WORK}/out/sub/note.txt")
  message(FATAL_ERROR "x did not make out/sub/note.txt")
endif()
expect(0 "Kept 3 existing" x "${DATA}/good-stored.cxf" -n -o out)
expect(1 "missing-input" a made.cxf missing-input)
if(EXISTS "${WORK}/made.cxf")
  message(FATAL_ERROR "a run with nothing to pack left an archive")
endif()
file(REMOVE_RECURSE "${WORK}")
