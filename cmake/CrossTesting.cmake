# Tests of the Windows cross build: GoogleTest built from Debian's sources with the cross
# compiler, and the wrapper CTest runs each test program through (Wine, in our own prefix).
set(QUORLE_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest)")
if(NOT EXISTS ${QUORLE_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${QUORLE_GTEST_SOURCE}: run scripts/setup windows")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# EXCLUDE_FROM_ALL: only what a test links is built. Its own warnings are GoogleTest's.
add_subdirectory(${QUORLE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# It defines the GTest:: targets too, the names find_package(GTest) gives on Linux.

set(QUORLE_WINE_PREFIX ${CMAKE_BINARY_DIR}/wine-prefix)
configure_file(${PROJECT_SOURCE_DIR}/cmake/wine-run.in ${CMAKE_BINARY_DIR}/wine-run
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE
               @ONLY)
