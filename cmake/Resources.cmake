# Resource script compiled into a .res image and linked in as ProgramResourceImage(), which
# the target's own code declares by including "program_resources.h".
#
# The icon is made from its text source first; see ui/resources.h for the reader.
#
# quorle_add_resources(TARGET <target> SCRIPT <file.rc>
#                      [ICON_SOURCE <icon.txt>] [ICON_FILE <name.ico>])
#   ICON_SOURCE defaults to app/res/quorle_icon.txt and ICON_FILE (the name the script's
#   ICON statement uses) to quorle.ico. The generated files, among them a PNG of every icon
#   image (<stem>-WxH.png), go to the directory in the target's QUORLE_RESOURCE_DIR property.

# llvm-rc runs on the build machine, so a cross build embeds the very same image.
find_program(QUORLE_LLVM_RC NAMES llvm-rc llvm-rc-14 REQUIRED)
# llvm-rc preprocesses the script (#include, #define) with the clang it finds next to
# itself or on PATH; without one it skips preprocessing and the script does not parse.
find_program(QUORLE_RC_PREPROCESSOR clang REQUIRED)

set(QUORLE_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/EmbedResource.cmake)
set(QUORLE_DEFAULT_ICON_SOURCE ${PROJECT_SOURCE_DIR}/app/res/quorle_icon.txt)

# The icon tool runs during the build: in a cross build it must be compiled for the build
# machine, not with the target's compiler.
set(QUORLE_ICONTOOL_SOURCE ${PROJECT_SOURCE_DIR}/scripts/icontool/icontool.cpp)
if(NOT CMAKE_CROSSCOMPILING)
    find_package(PNG REQUIRED)
    add_executable(quorle_icontool ${QUORLE_ICONTOOL_SOURCE})
    target_link_libraries(quorle_icontool PRIVATE PNG::PNG)
    set(QUORLE_ICONTOOL $<TARGET_FILE:quorle_icontool>)
    set(QUORLE_ICONTOOL_DEPENDS quorle_icontool)
else()
    # It writes its PNGs with the build machine's libpng (libpng-dev), which the host
    # compiler finds in its default paths.
    find_program(QUORLE_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
    set(QUORLE_ICONTOOL ${CMAKE_BINARY_DIR}/host/icontool)
    add_custom_command(OUTPUT ${QUORLE_ICONTOOL}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
        COMMAND ${QUORLE_HOST_CXX} -std=c++20 -O2 -Wall -Wextra -o ${QUORLE_ICONTOOL}
                ${QUORLE_ICONTOOL_SOURCE} -lpng
        DEPENDS ${QUORLE_ICONTOOL_SOURCE}
        COMMENT "Building the icon tool for the build machine"
        VERBATIM)
    add_custom_target(quorle_icontool DEPENDS ${QUORLE_ICONTOOL})
    set(QUORLE_ICONTOOL_DEPENDS quorle_icontool ${QUORLE_ICONTOOL})
endif()

function(quorle_add_resources)
    cmake_parse_arguments(PARSE_ARGV 0 arg "" "TARGET;SCRIPT;ICON_SOURCE;ICON_FILE" "")
    if(NOT arg_TARGET OR NOT arg_SCRIPT OR arg_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "usage: quorle_add_resources(TARGET <target> SCRIPT <file.rc> "
                            "[ICON_SOURCE <icon.txt>] [ICON_FILE <name.ico>])")
    endif()
    if(NOT arg_ICON_SOURCE)
        set(arg_ICON_SOURCE ${QUORLE_DEFAULT_ICON_SOURCE})
    endif()
    if(NOT arg_ICON_FILE)
        set(arg_ICON_FILE quorle.ico)
    endif()
    get_filename_component(script ${arg_SCRIPT} ABSOLUTE)
    get_filename_component(script_dir ${script} DIRECTORY)
    get_filename_component(script_stem ${script} NAME_WE)
    get_filename_component(icon_stem ${arg_ICON_FILE} NAME_WE)
    set(dir ${CMAKE_CURRENT_BINARY_DIR}/${arg_TARGET}_resources)
    set(include_dirs ${script_dir} ${PROJECT_SOURCE_DIR}/ui ${dir})

    # The outputs below are read from the icon source and the script: reconfigure when
    # either changes.
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${arg_ICON_SOURCE} ${script})

    set(pngs "")
    file(STRINGS ${arg_ICON_SOURCE} image_lines REGEX "^image [0-9]+ [0-9]+")
    foreach(line IN LISTS image_lines)
        string(REGEX MATCH "^image ([0-9]+) ([0-9]+)" _ "${line}")
        list(APPEND pngs ${dir}/${icon_stem}-${CMAKE_MATCH_1}x${CMAKE_MATCH_2}.png)
    endforeach()
    add_custom_command(OUTPUT ${dir}/${arg_ICON_FILE} ${pngs}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${QUORLE_ICONTOOL} ${arg_ICON_SOURCE} --ico ${dir}/${arg_ICON_FILE}
                --png ${dir}/${icon_stem}
        DEPENDS ${QUORLE_ICONTOOL_DEPENDS} ${arg_ICON_SOURCE}
        COMMENT "Making ${arg_ICON_FILE} from its text source"
        VERBATIM)

    # llvm-rc writes no dependency file: the headers the script includes are found here.
    set(headers "")
    file(STRINGS ${script} include_lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS include_lines)
        string(REGEX MATCH "\"([^\"]+)\"" _ "${line}")
        foreach(include_dir IN LISTS include_dirs)
            if(EXISTS ${include_dir}/${CMAKE_MATCH_1})
                list(APPEND headers ${include_dir}/${CMAKE_MATCH_1})
                break()
            endif()
        endforeach()
    endforeach()
    # Nor the files beside the script that its resource statements read ("1 24 file", the
    # manifest); the icon, made above, is a dependency of its own.
    file(STRINGS ${script} file_lines
         REGEX "^[A-Za-z0-9_]+[ \t]+[A-Za-z0-9_]+[ \t]+\"[^\"]+\"[ \t]*$")
    foreach(line IN LISTS file_lines)
        string(REGEX MATCH "\"([^\"]+)\"" _ "${line}")
        if(EXISTS ${script_dir}/${CMAKE_MATCH_1})
            list(APPEND headers ${script_dir}/${CMAKE_MATCH_1})
        endif()
    endforeach()
    set(rc_includes "")
    foreach(include_dir IN LISTS include_dirs)
        list(APPEND rc_includes /I ${include_dir})
    endforeach()
    # /C 65001: the script is UTF-8. /X: the INCLUDE environment variable plays no part.
    # "--" ends the options: llvm-rc takes an absolute path such as /ci/app/quorle.rc for
    # its /C option (likewise /D, /U, /L) and then finds no input file.
    add_custom_command(OUTPUT ${dir}/${script_stem}.res
        COMMAND ${QUORLE_LLVM_RC} /C 65001 /X ${rc_includes} /FO ${dir}/${script_stem}.res
                -- ${script}
        DEPENDS ${script} ${headers} ${dir}/${arg_ICON_FILE}
        COMMENT "Compiling ${script_stem}.rc"
        VERBATIM)

    add_custom_command(OUTPUT ${dir}/${script_stem}_res.cpp
        COMMAND ${CMAKE_COMMAND} -DINPUT=${dir}/${script_stem}.res
                -DOUTPUT=${dir}/${script_stem}_res.cpp -P ${QUORLE_EMBED_SCRIPT}
        DEPENDS ${dir}/${script_stem}.res ${QUORLE_EMBED_SCRIPT}
        COMMENT "Embedding ${script_stem}.res"
        VERBATIM)
    configure_file(${CMAKE_CURRENT_FUNCTION_LIST_DIR}/program_resources.h.in
                   ${dir}/program_resources.h COPYONLY)
    target_sources(${arg_TARGET} PRIVATE ${dir}/${script_stem}_res.cpp)
    target_include_directories(${arg_TARGET} PRIVATE ${dir})
    set_target_properties(${arg_TARGET} PROPERTIES QUORLE_RESOURCE_DIR ${dir})

    # A Windows program also carries the image as its resource section, where the system
    # finds its icon and version. windres only converts llvm-rc's .res into an object (no
    # second compile of the script), so both copies hold the same resources.
    if(CMAKE_SYSTEM_NAME STREQUAL Windows)
        add_custom_command(OUTPUT ${dir}/${script_stem}_res.obj
            COMMAND ${CMAKE_RC_COMPILER} --input-format=res --output-format=coff
                    --input=${dir}/${script_stem}.res --output=${dir}/${script_stem}_res.obj
            DEPENDS ${dir}/${script_stem}.res
            COMMENT "Converting ${script_stem}.res into the program's resource section"
            VERBATIM)
        target_sources(${arg_TARGET} PRIVATE ${dir}/${script_stem}_res.obj)
    endif()
endfunction()
