# Read by cpack as it packages the Windows program (CPACK_PROJECT_CONFIG_FILE). Stripping the
# program rewrites its header with the time of day, unless SOURCE_DATE_EPOCH gives one: none (0)
# then, as the linker leaves it, so that the installer is the same from every build.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
    set(ENV{SOURCE_DATE_EPOCH} 0)
endif()
