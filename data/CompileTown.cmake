# cmake -DTOOL=dialum-db -DTOWN=dir -DOUT=dir -P CompileTown.cmake
# The build's compile of the town's tables: its report is shown, an error stops the build, and
# warnings (status 2) do not, since a publisher's own data may well carry some.
execute_process(COMMAND "${TOOL}" compile "${TOWN}" "${OUT}" RESULT_VARIABLE status)
if(NOT status EQUAL 0 AND NOT status EQUAL 2)
  message(FATAL_ERROR "the town's tables in ${TOWN} do not compile (status ${status})")
endif()
