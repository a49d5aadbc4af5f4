# The Windows installer (cpack -G NSIS in the cross build tree, with Debian's makensis): a
# per-machine install of quorle under Program Files\quorle, a Start-menu shortcut and an
# Add/Remove Programs entry, all of which its uninstaller takes away again. Silent with /S; a
# newer version installed over an older one replaces it in place. The wizard is our own
# (packaging/windows/NSIS.template.in); cpack fills in the values set here. Included from
# Install.cmake, which sets what all packages share and includes CPack.
set(CPACK_GENERATOR NSIS)
# cpack looks for NSIS.template.in on the module path before its own.
list(PREPEND CMAKE_MODULE_PATH ${PROJECT_SOURCE_DIR}/packaging/windows)
# What each value below says reaches makensis as written: backslashes, quotes and newlines
# included.
set(CPACK_VERBATIM_VARIABLES ON)

set(CPACK_PACKAGE_VENDOR "quorle developers")
set(CPACK_PACKAGE_FILE_NAME quorle-${PROJECT_VERSION}-win32)
# One folder, registry key and Start-menu folder for every version, so that a new version
# finds and replaces the old one.
set(CPACK_PACKAGE_INSTALL_DIRECTORY quorle)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY quorle)
set(CPACK_NSIS_PACKAGE_NAME quorle)
set(CPACK_NSIS_DISPLAY_NAME quorle)
set(CPACK_QUORLE_INSTALLED_PROGRAM quorle.exe)
set(CPACK_QUORLE_INSTALLED_ICON quorle.ico)

# The copyright the Debian package states, for the installer's version resource.
file(STRINGS ${PROJECT_SOURCE_DIR}/debian/copyright copyright_lines REGEX "^Copyright: " LIMIT_COUNT 1)
string(REGEX REPLACE "^Copyright: " "Copyright © " CPACK_QUORLE_COPYRIGHT "${copyright_lines}")

# The installer's, the uninstaller's, the shortcut's and the Add/Remove entry's icon: every size
# Windows shows, up to 256 pixels for high-resolution displays, made from the Debian package's
# scalable master. The program keeps its own 32 and 16 pixel icons. 256 is stored as PNG, as
# Windows Vista and later read it; the rest as bitmaps, which every reader takes.
find_program(QUORLE_ICOTOOL icotool REQUIRED)
set(icon_master ${PROJECT_SOURCE_DIR}/packaging/quorle.svg)
set(icon_dir ${CMAKE_BINARY_DIR}/installer-icon)
set(installer_icon ${icon_dir}/quorle.ico)
set(icon_pngs "")
set(icotool_args "")
foreach(side 16 20 24 32 40 48 64 96 128 256)
    set(png ${icon_dir}/quorle-${side}.png)
    quorle_icon_png(${icon_master} ${side} ${png})
    list(APPEND icon_pngs ${png})
    if(side EQUAL 256)
        list(APPEND icotool_args --raw=${png})
    else()
        list(APPEND icotool_args ${png})
    endif()
endforeach()
add_custom_command(OUTPUT ${installer_icon}
    COMMAND ${QUORLE_ICOTOOL} --create --output=${installer_icon} ${icotool_args}
    DEPENDS ${icon_pngs}
    COMMENT "Making the installer's icon from quorle.svg"
    VERBATIM)
add_custom_target(quorle_installer_icon ALL DEPENDS ${installer_icon})
install(FILES ${installer_icon} DESTINATION .)
set(CPACK_NSIS_MUI_ICON ${installer_icon})
set(CPACK_NSIS_MUI_UNIICON ${installer_icon})

# The installer is the same from any build of the same sources: the time the program is
# stripped at stays out of it (the template leaves out the files' times).
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/InstallWindowsStrip.cmake)
# Signed when QUORLE_SIGN_KEY and QUORLE_SIGN_CERT name a key and its certificate: the program
# before it is packed, the installer once it is made.
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/InstallWindowsSign.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/InstallWindowsSign.cmake)
