# Installing Kelvora: the two programs, the help page the Help menu opens, the desktop entry,
# the icon and the MIME types that let a file manager open ".kvd" and ".prn" files with it.
# `cpack -G DEB` in the build folder makes a Debian package of the same files.
include(GNUInstallDirs)

install(TARGETS kelvora kelvora-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program looks for its help page beside itself, then in ../share/kelvora.
install(FILES gui/resources/help/kelvora-help.html DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvora)
install(FILES gui/resources/desktop/kelvora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES gui/resources/kelvora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES gui/resources/desktop/kelvora-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME kelvora.xml)

set(CPACK_PACKAGE_NAME kelvora)
set(CPACK_PACKAGE_VENDOR "Kelvora developers")
set(CPACK_PACKAGE_CONTACT "Kelvora developers <dev@kelvora.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Simulator for small three-axis milling machines")
set(CPACK_PACKAGE_DESCRIPTION
    "Kelvora opens tool-path files of small three-axis milling machines (Z-command set, plotter-style set and NC code) and shows a virtual tool cutting them into a block of material; kelvora-cli does the same without windows.")
set(CPACK_PACKAGE_INSTALL_DIRECTORY kelvora)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link come from dpkg-shlibdeps; the SVG icon engine and the X11
# platform plugin are loaded at run time, so their packages are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6svg6, libqt6gui6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, xdg-utils")
include(CPack)
