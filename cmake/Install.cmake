# Installing quorle as a desktop program (cmake --install), and its Debian package
# (cpack -G DEB).
#
# Fixed "bin" and "share" rather than GNUInstallDirs' variables: the display port finds its
# files (font aliases) at <program's folder>/../share/quorle, so the two must stay siblings.
install(TARGETS quorle RUNTIME DESTINATION bin)

if(WIN32)
    set(CPACK_GENERATOR ZIP)
else()
    get_target_property(port_files ${QUORLE_PORT} QUORLE_PORT_FILES)
    if(port_files)
        install(FILES ${port_files} DESTINATION share/quorle)
    endif()
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/quorle.desktop DESTINATION share/applications)
    install(FILES ${PROJECT_SOURCE_DIR}/packaging/org.quorle.quorle.metainfo.xml
            DESTINATION share/metainfo)
    # The same images as the resource script's icon, made from one text source by the
    # icon tool while quorle is built.
    get_target_property(resource_dir quorle QUORLE_RESOURCE_DIR)
    foreach(side 16 32)
        install(FILES ${resource_dir}/quorle-${side}x${side}.png
                DESTINATION share/icons/hicolor/${side}x${side}/apps RENAME quorle.png)
    endforeach()

    set(CPACK_GENERATOR DEB)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
    # The libraries quorle links, as dpkg-shlibdeps (dpkg-dev) finds them, then a font
    # for the dialogs' Japanese texts: without one quorle runs but cannot show them.
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic | fonts-vlgothic | fonts-noto-cjk")
endif()

set(CPACK_PACKAGE_NAME quorle)
# All four parts: CPack's default is only major.minor.patch.
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "quorle developers <quorle@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop ray tracer with a dialog window")
set(CPACK_PACKAGE_DESCRIPTION [[quorle shows a colour gradient at start and, when Render is pressed,
traces a fixed scene - one flat-coloured sphere before a uniform background -
into its 512 x 512 image, scaled to the largest square that fits beside the
buttons of its resizable dialog.]])
set(CPACK_STRIP_FILES ON)
include(CPack)
