# The Windows installer (cpack -G NSIS in the cross build tree, with Debian's makensis): it puts
# quorle under Program Files, adds a Start-menu shortcut and an Add/Remove Programs entry, and
# its uninstaller takes all of that away again. Silent with /S; a newer version installed over
# an older one replaces it in place. Included from Install.cmake, which sets what all packages
# share and includes CPack.
set(CPACK_GENERATOR NSIS)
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
# Before a new version goes in, the old one's uninstaller runs (silently under /S).
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
set(CPACK_NSIS_MANIFEST_DPI_AWARE ON)

# The program's own icon for the installer, the uninstaller and the Add/Remove entry.
get_target_property(quorle_resource_dir quorle QUORLE_RESOURCE_DIR)
set(CPACK_NSIS_MUI_ICON ${quorle_resource_dir}/quorle.ico)
set(CPACK_NSIS_MUI_UNIICON ${quorle_resource_dir}/quorle.ico)
set(CPACK_NSIS_INSTALLED_ICON_NAME [[bin\quorle.exe]])

set(uninstall_key [[Software\Microsoft\Windows\CurrentVersion\Uninstall\quorle]])
set(vendor_key "Software\\${CPACK_PACKAGE_VENDOR}")

# The installer is the same from any build of the same sources: the build tree's file times
# stay out of it, and so does the time the program is stripped at.
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "SetDateSave off")
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/InstallWindowsStrip.cmake)

# The shortcut names the program's icon itself rather than leaving it to the shell.
set(CPACK_NSIS_CREATE_ICONS_EXTRA [[
  CreateShortCut "$SMPROGRAMS\$STARTMENU_FOLDER\quorle.lnk" "$INSTDIR\bin\quorle.exe" "" "$INSTDIR\bin\quorle.exe" 0]])
set(CPACK_NSIS_DELETE_ICONS_EXTRA [[
  Delete "$SMPROGRAMS\$MUI_TEMP\quorle.lnk"]])

# The size Add/Remove Programs shows, in KiB: that of the section of the program's files.
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "
  SectionGetSize 0 $0
  WriteRegDWORD SHCTX \"${uninstall_key}\" \"EstimatedSize\" $0")

# The vendor's key is made with the program's own key below it; both go.
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "
  DeleteRegKey SHCTX \"${vendor_key}\\quorle\"
  DeleteRegKey /ifempty SHCTX \"${vendor_key}\"")
