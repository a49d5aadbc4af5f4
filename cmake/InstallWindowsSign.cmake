# Read by cpack before it packs the Windows program (CPACK_PRE_BUILD_SCRIPTS) and after it has
# made the installer (CPACK_POST_BUILD_SCRIPTS): signs the program, the uninstaller (which
# makensis signs as it writes it, told so in uninstaller-signing.nsh) and the installer with
# osslsigncode when QUORLE_SIGN_KEY and QUORLE_SIGN_CERT name a PEM key and its PEM
# certificate chain. With QUORLE_SIGN_TIMESTAMP (an RFC 3161 server's URL) each signature is
# countersigned with the time, as a release's must be to outlive its certificate; without one,
# QUORLE_SIGN_TIME (Unix time) fixes the signing time, so that two builds sign to the same bytes.
set(before_packing TRUE)
if(CPACK_PACKAGE_FILES)
    set(before_packing FALSE)
endif()
set(uninstaller_signing ${CPACK_TOPLEVEL_DIRECTORY}/uninstaller-signing.nsh)
if(before_packing)
    file(WRITE ${uninstaller_signing} "")
endif()
if(NOT DEFINED ENV{QUORLE_SIGN_KEY} OR NOT DEFINED ENV{QUORLE_SIGN_CERT})
    return()
endif()
find_program(QUORLE_OSSLSIGNCODE osslsigncode REQUIRED)

set(options -certs $ENV{QUORLE_SIGN_CERT} -key $ENV{QUORLE_SIGN_KEY} -h sha256
            -n ${CPACK_NSIS_PACKAGE_NAME})
if(DEFINED ENV{QUORLE_SIGN_TIMESTAMP})
    list(APPEND options -ts $ENV{QUORLE_SIGN_TIMESTAMP})
elseif(DEFINED ENV{QUORLE_SIGN_TIME})
    list(APPEND options -time $ENV{QUORLE_SIGN_TIME})
endif()

if(before_packing)
    set(unsigned ${CPACK_TEMPORARY_DIRECTORY}/${CPACK_QUORLE_INSTALLED_PROGRAM})
    # makensis runs this through the shell with the uninstaller's file as %1.
    set(command "\"${QUORLE_OSSLSIGNCODE}\" sign")
    foreach(option IN LISTS options)
        string(APPEND command " \"${option}\"")
    endforeach()
    string(APPEND command " -in \"%1\" -out \"%1.signed\" >/dev/null && mv \"%1.signed\" \"%1\"")
    file(WRITE ${uninstaller_signing} "!uninstfinalize '${command}' = 0\n")
else()
    set(unsigned ${CPACK_PACKAGE_FILES})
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
