# GoogleTest built from Debian's sources (googletest) with a cross compiler, for whose
# architecture no GoogleTest library is installed.
set(QUORLE_GTEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest sources (Debian's googletest)")
if(NOT EXISTS ${QUORLE_GTEST_SOURCE}/CMakeLists.txt)
    message(FATAL_ERROR "No GoogleTest sources in ${QUORLE_GTEST_SOURCE}: run scripts/setup "
                        "windows or cross")
endif()

set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
# EXCLUDE_FROM_ALL: only what a test links is built. Its own warnings are GoogleTest's.
add_subdirectory(${QUORLE_GTEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)
# It defines the GTest:: targets too, the names find_package(GTest) gives on Linux.
# Warnings in GoogleTest's own sources (GCC 12's -Wrestrict on its string code, for one) are
# its maintainers' to mend: none of them is shown, and none fails our build.
foreach(target gtest gtest_main gmock gmock_main)
    target_compile_options(${target} PRIVATE -w)
endforeach()
