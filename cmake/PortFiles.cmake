# Files a display port reads at run time from the program's folder (the port target's
# QUORLE_PORT_FILES property), copied there for programs run from the build tree.
#
# quorle_copy_port_files(<target> <port target>)
function(quorle_copy_port_files target port)
    get_target_property(files ${port} QUORLE_PORT_FILES)
    if(NOT files)
        return()
    endif()
    foreach(file IN LISTS files)
        add_custom_command(TARGET ${target} POST_BUILD
            COMMAND ${CMAKE_COMMAND} -E copy_if_different ${file} $<TARGET_FILE_DIR:${target}>
            VERBATIM)
    endforeach()
endfunction()
