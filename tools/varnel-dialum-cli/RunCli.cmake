# cmake -DCLI=... -DWORK=... -DMODE=load|damaged [-DEMULATOR=runner] -P RunCli.cmake
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}/tmp")
set(program "${CLI}")
if(MODE STREQUAL "damaged")
  # A signature block or any other bytes after the payload move the window the program reads.
  set(program "${WORK}/varnel-dialum-cli")
  file(COPY_FILE "${CLI}" "${program}")
  file(APPEND "${program}" "SIGNATURE")
endif()

# Wine gives a Windows program the temporary directory of its prefix whatever the environment
# says (and keeps files of its own in TMPDIR), so there the Windows tests check in-process that a
# load leaves its temporary directory empty.
execute_process(COMMAND ${CMAKE_COMMAND} -E env TMPDIR=${WORK}/tmp ${EMULATOR} "${program}"
                RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
set(leftovers "")
if(NOT EMULATOR)
  file(GLOB leftovers "${WORK}/tmp/*")
endif()

if(MODE STREQUAL "load")
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "exit status ${status}: ${err}")
  endif()
  # Rows are numbered from 1, one per line.
  if(NOT out MATCHES "^1\t[^\t\n]+\t[^\n]+\n2\t")
    string(SUBSTRING "${out}" 0 300 head)
    message(FATAL_ERROR "no residential list in the output: ${head}")
  endif()
else()
  if(NOT status EQUAL 1 OR NOT err STREQUAL "Ошибка: База данных повреждена.\nПопробуйте переустановить программу.\n")
    message(FATAL_ERROR "expected the damaged-database error, got status ${status}: ${err}")
  endif()
endif()
if(leftovers)
  message(FATAL_ERROR "left in the temporary directory: ${leftovers}")
endif()
file(REMOVE_RECURSE "${WORK}")
