# Compiler flags shared by every target: warnings, and floating point that does not
# depend on the compiler's choices.
add_compile_options(-Wall -Wextra)
if(QUORLE_WERROR)
    add_compile_options(-Werror)
endif()

# Contraction into fused multiply-adds would change rounding wherever FMA exists: on arm64,
# ppc64el and s390x, where GCC contracts by default, and in the AVX-512 file, built for FMA.
add_compile_options(-ffp-contract=off)

# On 32-bit x86 the default x87 unit keeps 80-bit intermediates, which moves pixels at
# the rim of the sphere; SSE2 rounds every operation to 32 bits as on x86-64. The whole
# program, as the tests compare with arithmetic of their own; and as GCC may then place SSE2
# instructions in any function, no check in the program could soundly run before them: the
# Debian package depends on sse2-support on i386, which refuses to install without SSE2.
# WebAssembly, which Emscripten's toolchain calls x86 too, rounds every operation to its type.
if(CMAKE_SIZEOF_VOID_P EQUAL 4 AND NOT EMSCRIPTEN AND
   CMAKE_SYSTEM_PROCESSOR MATCHES "^(i.86|x86|X86|AMD64|x86_64)$")
    add_compile_options(-msse2 -mfpmath=sse)
endif()

if(QUORLE_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_link_options(-fsanitize=address,undefined)
endif()

# The Windows program and its installer, and the web site's modules, are the same bytes from
# any build of the same sources: no link time in the program's header, and no path of the source
# or build tree in what the compiler writes (__FILE__, debug information).
if(WIN32)
    add_link_options(-Wl,--no-insert-timestamp)
endif()
if(WIN32 OR EMSCRIPTEN)
    add_compile_options(-ffile-prefix-map=${PROJECT_SOURCE_DIR}/=
                        -ffile-prefix-map=${PROJECT_BINARY_DIR}/=)
endif()
