# Read by cpack before it packs the Windows program (CPACK_PRE_BUILD_SCRIPTS) and after it has
# made the installer (CPACK_POST_BUILD_SCRIPTS): signs each with osslsigncode when
# QUORLE_SIGN_KEY and QUORLE_SIGN_CERT name a PEM key and its PEM certificate chain. With
# QUORLE_SIGN_TIMESTAMP (an RFC 3161 server's URL) the signature is countersigned with the
# time, as a release's must be to outlive its certificate; without one, QUORLE_SIGN_TIME (Unix
# time) fixes the signing time, so that two builds sign to the same bytes.
if(NOT DEFINED ENV{QUORLE_SIGN_KEY} OR NOT DEFINED ENV{QUORLE_SIGN_CERT})
    return()
endif()
find_program(QUORLE_OSSLSIGNCODE osslsigncode REQUIRED)

if(CPACK_PACKAGE_FILES)
    set(unsigned ${CPACK_PACKAGE_FILES})
else()
    set(unsigned ${CPACK_TEMPORARY_DIRECTORY}/${CPACK_QUORLE_INSTALLED_PROGRAM})
endif()
set(options -certs $ENV{QUORLE_SIGN_CERT} -key $ENV{QUORLE_SIGN_KEY} -h sha256
            -n ${CPACK_NSIS_PACKAGE_NAME})
if(DEFINED ENV{QUORLE_SIGN_TIMESTAMP})
    list(APPEND options -ts $ENV{QUORLE_SIGN_TIMESTAMP})
elseif(DEFINED ENV{QUORLE_SIGN_TIME})
    list(APPEND options -time $ENV{QUORLE_SIGN_TIME})
endif()
foreach(file IN LISTS unsigned)
    execute_process(COMMAND ${QUORLE_OSSLSIGNCODE} sign ${options} -in ${file} -out ${file}.signed
                    OUTPUT_QUIET RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
        file(REMOVE ${file}.signed)
        message(FATAL_ERROR "osslsigncode could not sign ${file}")
    endif()
    file(RENAME ${file}.signed ${file})
endforeach()
