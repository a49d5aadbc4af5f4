# Makes the web font's files once more, into another folder and with another seed for
# Python's hashes, and checks that they have the bytes the build wrote.
#   cmake -DCOMMAND=<the build's command, '|' for ';'> -DBUILT=<its folder> -DAGAIN=<folder>
#         -P web_font_again.cmake
string(REPLACE "|" ";" command "${COMMAND}")
file(REMOVE_RECURSE ${AGAIN})
execute_process(
    COMMAND ${CMAKE_COMMAND} -E env PYTHONHASHSEED=7 ${command}
            --out-dir ${AGAIN} --metrics ${AGAIN}/web_font_metrics.inc
    RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "making the web font again failed: ${status}")
endif()
file(GLOB built RELATIVE ${BUILT} ${BUILT}/*)
list(LENGTH built count)
if(count LESS 4)
    message(FATAL_ERROR "the build wrote only ${built} into ${BUILT}")
endif()
foreach(name ${built})
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${BUILT}/${name} ${AGAIN}/${name}
                    RESULT_VARIABLE differs)
    if(differs)
        message(FATAL_ERROR "${name} has other bytes when made again")
    endif()
endforeach()
message(STATUS "same bytes: ${built}")
