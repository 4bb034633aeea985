# Runs the tests FILTER names (GoogleTest filter, names separated by ':') of PROGRAM and succeeds
# only when every one of them ran and was skipped with a message containing REASON: a test whose
# precondition the machine lacks must say so, never fail nor pass.
#   cmake -DPROGRAM=<test program> -DFILTER=<Suite.Test:...> -DREASON=<text> -P ExpectSkipped.cmake
execute_process(
    COMMAND "${PROGRAM}" "--gtest_filter=${FILTER}" --gtest_color=no
    OUTPUT_VARIABLE output
    ERROR_VARIABLE output
    RESULT_VARIABLE result
)
message("${output}")
if(NOT result EQUAL 0)
    message(FATAL_ERROR "the test program exited with ${result}")
endif()

string(REPLACE ":" ";" names "${FILTER}")
foreach(name IN LISTS names)
    # A test's report runs from its RUN line to the line that ends it, which names it again.
    string(FIND "${output}" "[ RUN      ] ${name}\n" start)
    if(start EQUAL -1)
        message(FATAL_ERROR "${name} did not run")
    endif()
    string(SUBSTRING "${output}" ${start} -1 rest)
    string(FIND "${rest}" "] ${name} (" end)
    string(SUBSTRING "${rest}" 0 ${end} report)
    string(FIND "${report}" "${REASON}" reason_at)
    if(end EQUAL -1 OR NOT report MATCHES "\\[  SKIPPED $")
        message(FATAL_ERROR "${name} was not skipped")
    endif()
    if(reason_at EQUAL -1)
        message(FATAL_ERROR "${name} was skipped without saying \"${REASON}\"")
    endif()
endforeach()
