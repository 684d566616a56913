# cmake -DTOOL=dialum-db -DARCHIVE=... -DPROGRAM=... -DWORK=... [-DEMULATOR=runner]
#       -P PayloadCommandsTest.cmake
# The publisher's commands from the outside: wrap and unwrap give the archive back, embed twice
# leaves one payload that unwrap finds at the end of the program, and a file that is no archive
# is refused. PROGRAM is a program built to carry the default database.
file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")
file(SIZE "${ARCHIVE}" shipped_size)
# What the build reserves for the archive: the larger of 1 MiB and twice the shipped one.
math(EXPR archive_size "${shipped_size} * 2")
if(archive_size LESS 1048576)
  set(archive_size 1048576)
endif()

function(run expected_status)
  execute_process(COMMAND ${EMULATOR} "${TOOL}" ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out
                  ERROR_VARIABLE err WORKING_DIRECTORY "${WORK}")
  if(NOT status EQUAL expected_status)
    message(FATAL_ERROR "dialum-db ${ARGN}: status ${status}, expected ${expected_status}: ${err}")
  endif()
  set(last_err "${err}" PARENT_SCOPE)
endfunction()

function(expect_same a b)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${a}" "${b}" RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${a} differs from ${b}")
  endif()
endfunction()

run(0 payload wrap "${ARCHIVE}" payload.bin)
run(0 payload unwrap payload.bin back.cxf)
expect_same("${WORK}/back.cxf" "${ARCHIVE}")

# A program that carries the default database already: embedding replaces its payload.
file(COPY_FILE "${PROGRAM}" "${WORK}/program")
file(SIZE "${WORK}/program" program_size)
run(0 embed program "${ARCHIVE}")
run(0 embed program "${ARCHIVE}")
file(SIZE "${WORK}/program" embedded_size)
if(NOT embedded_size EQUAL program_size)
  message(FATAL_ERROR "after two embeds the program has ${embedded_size} bytes, not ${program_size}")
endif()
run(0 payload unwrap program carried.cxf --archive-size ${archive_size})
expect_same("${WORK}/carried.cxf" "${ARCHIVE}")
# The program names its archive size itself.
run(0 payload unwrap program named.cxf)
expect_same("${WORK}/named.cxf" "${ARCHIVE}")

run(1 embed program payload.bin)
if(NOT last_err MATCHES "not a CTXf archive")
  message(FATAL_ERROR "a payload embedded as if it were an archive: ${last_err}")
endif()
run(1 payload unwrap payload.bin nothing.cxf --archive-size 100)
if(NOT last_err MATCHES "База данных повреждена")
  message(FATAL_ERROR "unwrap with a wrong archive size should find no payload: ${last_err}")
endif()

# Folder and file names in Cyrillic: the arguments are UTF-8 on every system, and the files on the
# disk get exactly those names.
run(0 generate --residents 50 --org-lines 20 "город")
# A generated town refers to a few records that do not exist: compile warns, status 2.
run(2 compile "город" "база")
run(0 dump "база" "таблицы")
run(0 payload wrap "${ARCHIVE}" "груз.bin")
foreach(made "город/residents.csv" "база/flat.vdb" "таблицы/residents.csv" "груз.bin")
  if(NOT EXISTS "${WORK}/${made}")
    message(FATAL_ERROR "${made} was not made under its own name")
  endif()
endforeach()
file(REMOVE_RECURSE "${WORK}")
