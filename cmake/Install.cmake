# Installing quorle (cmake --install): the program and, on Linux, its font aliases, menu
# entry, icons, AppStream metainfo and manual page. debian/ packages what this installs; on
# Windows cpack -G NSIS makes the installer (cmake/InstallWindows.cmake).

# Adds the rule that makes `png`, the scalable master `svg` drawn `side` pixels square, while
# quorle is built: the icons of both platforms' packages come from the one master.
function(quorle_icon_png svg side png)
    find_program(QUORLE_RSVG_CONVERT rsvg-convert REQUIRED)
    get_filename_component(dir ${png} DIRECTORY)
    add_custom_command(OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${dir}
        COMMAND ${QUORLE_RSVG_CONVERT} --width=${side} --height=${side} --format=png
                --output=${png} ${svg}
        DEPENDS ${svg}
        COMMENT "Making the ${side} x ${side} icon from ${svg}"
        VERBATIM)
endfunction()

if(WIN32)
    # The program sits in its own folder under Program Files, as programs there do.
    install(TARGETS quorle RUNTIME DESTINATION .)
    include(${CMAKE_CURRENT_LIST_DIR}/InstallWindows.cmake)
    set(CPACK_PACKAGE_NAME quorle)
    # All four parts: CPack's default is only major.minor.patch.
    set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
    set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop ray tracer with a dialog window")
    set(CPACK_STRIP_FILES ON)
    include(CPack)
    return()
endif()

# The first step and the last (deferred past every other directory's rules) note the folders
# the install makes, which build/uninstall.cmake removes again (InstallFolders.cmake).
install(CODE "set(quorle_install_record \"${CMAKE_BINARY_DIR}/install_folders.txt\")")
install(SCRIPT ${CMAKE_CURRENT_LIST_DIR}/InstallFolders.cmake)
configure_file(${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake.in ${CMAKE_BINARY_DIR}/uninstall.cmake
               @ONLY)
cmake_language(DEFER CALL install SCRIPT ${PROJECT_SOURCE_DIR}/cmake/InstallFolders.cmake)

# Fixed "bin" and "share" rather than GNUInstallDirs' variables: the display port finds its
# files (font aliases) at <program's folder>/../share/quorle, so the two must stay siblings.
install(TARGETS quorle RUNTIME DESTINATION bin)

get_target_property(port_files ${QUORLE_PORT} QUORLE_PORT_FILES)
if(port_files)
    install(FILES ${port_files} DESTINATION share/quorle)
endif()

# Off for a build that only runs the program in place (scripts/run), which then needs no
# icon renderer.
option(QUORLE_INSTALL_DESKTOP
       "Install the menu entry, icons, metainfo and manual page (the icons need rsvg-convert)" ON)
if(NOT QUORLE_INSTALL_DESKTOP)
    return()
endif()

set(packaging ${PROJECT_SOURCE_DIR}/packaging)
install(FILES ${packaging}/quorle.desktop DESTINATION share/applications)
install(FILES ${packaging}/org.quorle.quorle.metainfo.xml DESTINATION share/metainfo)
install(FILES ${packaging}/quorle.1 DESTINATION share/man/man1)

# The icon theme's images, every size made from the scalable master while quorle is built,
# so that software centres and docks draw it sharp at any size.
set(QUORLE_ICON_SIZES 16 24 32 48 64 128 256)
set(icon_master ${packaging}/quorle.svg)
set(icon_dir ${CMAKE_BINARY_DIR}/icons)
set(icon_pngs "")
foreach(side IN LISTS QUORLE_ICON_SIZES)
    set(png ${icon_dir}/quorle-${side}.png)
    quorle_icon_png(${icon_master} ${side} ${png})
    list(APPEND icon_pngs ${png})
    install(FILES ${png} DESTINATION share/icons/hicolor/${side}x${side}/apps RENAME quorle.png)
endforeach()
add_custom_target(quorle_desktop_icons ALL DEPENDS ${icon_pngs})
set_target_properties(quorle_desktop_icons PROPERTIES
    QUORLE_ICON_DIR ${icon_dir} QUORLE_ICON_SIZES "${QUORLE_ICON_SIZES}")
install(FILES ${icon_master} DESTINATION share/icons/hicolor/scalable/apps)
