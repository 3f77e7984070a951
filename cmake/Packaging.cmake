# Installing Kelvora: the two programs, the help page the Help menu opens, the desktop entry,
# the icons, the MIME types that let a file manager open Kelvora's files with it, the AppStream
# metadata, the manual pages, and the licence and changelog a Debian package carries.
# `cpack -G DEB` in the build folder makes a Debian package of the same files.
include(GNUInstallDirs)

find_package(Python3 3.7 REQUIRED COMPONENTS Interpreter)
find_program(KELVORA_GZIP gzip REQUIRED)

# The date of this version, for the changelog, the manual pages and the AppStream release: the
# commit the build is made from (or SOURCE_DATE_EPOCH when given), so that a build of one commit
# always writes the same bytes.
if(NOT DEFINED ENV{SOURCE_DATE_EPOCH})
  find_package(Git QUIET)
  if(Git_FOUND)
    execute_process(COMMAND ${GIT_EXECUTABLE} log -1 --format=%ct WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                    OUTPUT_VARIABLE commit_time OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE git_failed)
    if(NOT git_failed AND commit_time MATCHES "^[0-9]+$")
      set(ENV{SOURCE_DATE_EPOCH} ${commit_time})
    endif()
  endif()
endif()
string(TIMESTAMP KELVORA_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP KELVORA_RELEASE_DATE_RFC2822 "%a, %d %b %Y %H:%M:%S +0000" UTC)
# The years of the copyright: from the project's first year to this version's.
set(first_year 2026)
string(TIMESTAMP release_year "%Y" UTC)
if(release_year GREATER first_year)
  set(KELVORA_COPYRIGHT_YEARS "${first_year}-${release_year}")
else()
  set(KELVORA_COPYRIGHT_YEARS "${first_year}")
endif()

set(CPACK_PACKAGE_NAME kelvora)
set(CPACK_PACKAGE_VENDOR "Kelvora developers")
set(CPACK_PACKAGE_CONTACT "Kelvora developers <dev@kelvora.invalid>")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
# The extended description as dpkg shows it: lines of at most 80 characters.
set(CPACK_PACKAGE_DESCRIPTION [=[Kelvora opens tool-path files of small three-axis milling machines
(Z-command set, plotter-style set, classic NC code and standard G-code) and
shows a virtual tool cutting them into a block of material, with a plan,
relief and 3D view, the cutting-time estimate, cutting graphs, printing and
saved cutting configurations. kelvora-cli does the same without windows.]=])
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_INSTALL_DIRECTORY kelvora)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
# dpkg-shlibdeps names every library the programs link, Qt's SVG and GUI libraries among
# them; the plugins Qt loads at run time (the SVG icon engine, the X11 platform) come in those
# same packages, so nothing is named twice here.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "shared-mime-info, desktop-file-utils, xdg-utils")
# The Python module is an extension of the interpreter it was built for (its file name says
# which), so the package needs that Python 3 version and NumPy, which holds the module's
# arrays; Dask and distributed run kelvora.batch, Pillow saves the arrays as the README shows.
if(KELVORA_BUILD_PYTHON)
  math(EXPR python_next_minor "${Python3_VERSION_MINOR} + 1")
  set(python_version ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR})
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "python3 (>= ${python_version}~), python3 (<< ${Python3_VERSION_MAJOR}.${python_next_minor}), python3-numpy")
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "python3-dask, python3-distributed, python3-pil")
endif()
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS ${CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS})

set(generated ${PROJECT_BINARY_DIR}/packaging)
set(desktop ${PROJECT_SOURCE_DIR}/gui/resources/desktop)
set(docdir ${CMAKE_INSTALL_DATAROOTDIR}/doc/kelvora)

# Manual pages: kelvora-cli's from its own --help texts after it is linked, kelvora's written
# by hand; both compressed as Debian wants them (best compression, no name or time stamp).
configure_file(gui/kelvora.1.in ${generated}/kelvora.1 @ONLY)
add_custom_command(
  OUTPUT ${generated}/kelvora-cli.1 ${generated}/kelvora-cli.1.gz ${generated}/kelvora.1.gz
  COMMAND Python3::Interpreter ${PROJECT_SOURCE_DIR}/cmake/help_to_man.py --program $<TARGET_FILE:kelvora-cli>
          --template ${PROJECT_SOURCE_DIR}/cli/kelvora-cli.1.in --output ${generated}/kelvora-cli.1
          --version ${PROJECT_VERSION} --date ${KELVORA_RELEASE_DATE}
  COMMAND ${KELVORA_GZIP} -9nkf ${generated}/kelvora-cli.1 ${generated}/kelvora.1
  DEPENDS kelvora-cli ${PROJECT_SOURCE_DIR}/cmake/help_to_man.py ${PROJECT_SOURCE_DIR}/cli/kelvora-cli.1.in
          ${generated}/kelvora.1
  COMMENT "Writing the manual pages"
  VERBATIM)

# The package's changelog, one entry for this version.
configure_file(cmake/debian/changelog.in ${generated}/changelog @ONLY)
configure_file(cmake/debian/copyright.in ${generated}/copyright @ONLY)
add_custom_command(
  OUTPUT ${generated}/changelog.gz
  COMMAND ${KELVORA_GZIP} -9nkf ${generated}/changelog
  DEPENDS ${generated}/changelog
  VERBATIM)
configure_file(${desktop}/kelvora.metainfo.xml.in ${generated}/com.zerant.kelvora.metainfo.xml @ONLY)
add_custom_target(kelvora_packaging ALL DEPENDS ${generated}/kelvora-cli.1.gz ${generated}/changelog.gz)

install(TARGETS kelvora kelvora-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The program looks for its help page beside itself, then in ../share/kelvora.
install(FILES gui/resources/help/kelvora-help.html DESTINATION ${CMAKE_INSTALL_DATADIR}/kelvora)
install(FILES ${desktop}/kelvora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES gui/resources/kelvora.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
# The PNG sizes are rendered once from the SVG by scripts/render-icons.sh.
foreach(size 16 24 32 48 64 128 256)
  install(FILES ${desktop}/icons/kelvora-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME kelvora.png)
endforeach()
install(FILES ${desktop}/kelvora-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages RENAME kelvora.xml)
install(FILES ${generated}/com.zerant.kelvora.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${generated}/kelvora.1.gz ${generated}/kelvora-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${generated}/copyright ${generated}/changelog.gz DESTINATION ${docdir})
install(FILES cmake/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/lintian/overrides RENAME kelvora)

include(CPack)
