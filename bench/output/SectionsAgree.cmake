# The output stage reads the download file in sections; what it writes must not depend on where
# the sections end. Runs the output digest with the files read in sections of a few megabytes
# (each download whole) and in the smallest sections (every answer on its own), and compares.
#   cmake -DDIGEST=<path of output_digest> -P SectionsAgree.cmake
foreach(chars 0 1)
    execute_process(COMMAND ${DIGEST} --section-chars ${chars} OUTPUT_VARIABLE digest_${chars}
                    RESULT_VARIABLE result ERROR_QUIET)
    if(NOT result EQUAL 0 OR NOT digest_${chars} MATCHES "\ntotal [0-9a-f]+\n$")
        message(FATAL_ERROR "output_digest --section-chars ${chars} failed (${result})")
    endif()
endforeach()
if(NOT digest_0 STREQUAL digest_1)
    message(FATAL_ERROR "The output differs when the downloads are read in small sections: "
                        "compare `output_digest` with `output_digest --section-chars 1`")
endif()
