# Runs a digest tool and compares what it prints with the digest committed as expected; on a
# difference it says how to see which cases changed.
#   cmake -DDIGEST=<digest tool> -DEXPECTED=<committed digest> -DACTUAL=<this run's digest> -P DigestUnchanged.cmake
execute_process(COMMAND ${DIGEST} OUTPUT_FILE ${ACTUAL} ERROR_VARIABLE errors RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "${DIGEST} failed (${result}):\n${errors}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${EXPECTED} ${ACTUAL} RESULT_VARIABLE differs)
if(NOT differs EQUAL 0)
    message(FATAL_ERROR "Some output changed: the digest differs from the expected one. Each line is a case, "
                        "named at its start; see which changed with\n"
                        "  diff ${EXPECTED} ${ACTUAL}\n"
                        "If the change is meant, copy the new digest over the expected one and say why in the commit.")
endif()
