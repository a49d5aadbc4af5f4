# Tests of the Windows cross build: GoogleTest built from Debian's sources with the cross
# compiler, and the wrapper CTest runs each test program through (Wine, in our own prefix).
include(${CMAKE_CURRENT_LIST_DIR}/GTestFromSource.cmake)

# The WM_STATE keeper (scripts/wmstate) runs on the build machine, next to Wine.
find_program(QUORLE_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
set(QUORLE_WMSTATE ${CMAKE_BINARY_DIR}/host/wmstate)
set(wmstate_source ${PROJECT_SOURCE_DIR}/scripts/wmstate/wmstate.cpp)
add_custom_command(OUTPUT ${QUORLE_WMSTATE}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/host
    COMMAND ${QUORLE_HOST_CXX} -std=c++20 -O2 -Wall -Wextra -o ${QUORLE_WMSTATE} ${wmstate_source}
            -lX11
    DEPENDS ${wmstate_source}
    COMMENT "Building the WM_STATE keeper for the build machine"
    VERBATIM)
add_custom_target(quorle_wmstate ALL DEPENDS ${QUORLE_WMSTATE})

# Wine takes the display's resolution from the prefix, for every program of its session: each
# resolution the tests need has a prefix, and a wine-run for it.
function(quorle_add_wine_run name prefix dpi)
    set(QUORLE_WINE_RUN ${name})
    set(QUORLE_WINE_PREFIX ${CMAKE_BINARY_DIR}/${prefix})
    set(QUORLE_WINE_DPI ${dpi})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.in ${CMAKE_BINARY_DIR}/${name}
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                    WORLD_READ WORLD_EXECUTE
                   @ONLY)
endfunction()
set(QUORLE_WINE_DPIS 96 144 192)
quorle_add_wine_run(wine-run wine-prefix 96)
quorle_add_wine_run(wine-run-144 wine-prefix-144 144)
quorle_add_wine_run(wine-run-192 wine-prefix-192 192)
# The installer's check (scripts/test-windows) starts from a fresh prefix of its own each time.
quorle_add_wine_run(wine-run-install wine-prefix-install 96)

# The program as a Linux command line, for the end-to-end tests of a Linux build
# (tests/e2e/win32, with QUORLE_WINDOWS_BUILD set to this tree).
file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/quorle-wine
     CONTENT "#!/bin/sh\n# quorle.exe under Wine, in this tree's prefix.\nexec '${CMAKE_BINARY_DIR}/wine-run' '$<$<TARGET_EXISTS:quorle>:$<TARGET_FILE:quorle>>' \"$@\"\n"
     FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                      WORLD_EXECUTE)
