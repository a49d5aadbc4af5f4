# Runs PROGRAM (a render_frame) on render path PATH under EMULATOR and the build machine's
# NATIVE one on its scalar path, and fails unless both write the same image; prints its SHA-256.
#
# cmake -DEMULATOR=<command;args> -DPROGRAM=<file> -DPATH=<path> -DNATIVE=<file> -P compare_frames.cmake
set(dir ${CMAKE_CURRENT_BINARY_DIR}/frames)
get_filename_component(name ${PROGRAM} NAME_WE)
file(MAKE_DIRECTORY ${dir})
execute_process(COMMAND ${EMULATOR} ${PROGRAM} ${PATH} ${dir}/${name}-${PATH}.rgbx
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${PROGRAM} ${PATH} failed: ${status}")
endif()
execute_process(COMMAND ${NATIVE} scalar OUTPUT_FILE ${dir}/${name}-${PATH}-native.rgbx
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${NATIVE} scalar failed: ${status}")
endif()
file(SHA256 ${dir}/${name}-${PATH}.rgbx wasm)
file(SHA256 ${dir}/${name}-${PATH}-native.rgbx native)
file(SIZE ${dir}/${name}-${PATH}-native.rgbx size)
message("${name} ${PATH}: ${wasm}\nnative scalar: ${native} (${size} bytes)")
if(NOT wasm STREQUAL native OR size EQUAL 0)
    message(FATAL_ERROR "the images differ")
endif()
