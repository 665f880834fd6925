# What an installation holds besides the deliverables (their own install rules
# come with them, see SarneloDeliverables.cmake), and the packages made of it
# with CPack: a Debian package on Linux (`make package`), a ZIP and an NSIS
# installer on Windows.
#
# The demo data needs no file: the programs create the demonstration database
# themselves (sarnelo-cli demo, and the first start of an installed program).

# The empty exchange tables of the engine library, made by the build.
install(DIRECTORY ${SARNELO_PROGRAM_DIR}/DB_SYS/ DESTINATION ${SARNELO_INSTALL_DIR}/DB_SYS)
# The help, made by `make docs` (the package makes it first): the two CHM files
# and the same pages as HTML for the program's own help window.
install(DIRECTORY ${SARNELO_PROGRAM_DIR}/HLP/ DESTINATION ${SARNELO_INSTALL_DIR}/HLP OPTIONAL)

if(WIN32)
  # Qt's libraries, translations and plug-ins beside the programs.
  qt_generate_deploy_app_script(TARGET sarnelo FILENAME_VARIABLE sarnelo_deploy_script
                                NO_UNSUPPORTED_PLATFORM_ERROR)
  install(SCRIPT ${sarnelo_deploy_script})
elseif(UNIX AND NOT APPLE)
  # The commands on the path, the desktop entry and its icon.
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/packaging)
  foreach(program sarnelo sarnelo-cli)
    file(CREATE_LINK ../lib/sarnelo/${program} ${CMAKE_BINARY_DIR}/packaging/${program} SYMBOLIC)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/${program} DESTINATION ${CMAKE_INSTALL_BINDIR})
  endforeach()
  # The data of the installed program goes to the user's data folder, even
  # when the administrator, who could write into the program folder, runs it
  # (the name is kUserDataMarker of database/Directories.h).
  file(WRITE ${CMAKE_BINARY_DIR}/packaging/sarnelo-user-data
       "The data of this installation lies in each user's data folder (~/.local/share/Sarnelo).\n")
  install(FILES ${CMAKE_BINARY_DIR}/packaging/sarnelo-user-data DESTINATION ${SARNELO_INSTALL_DIR})
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/sarnelo.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/linux/sarnelo.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

set(CPACK_PACKAGE_NAME sarnelo)
set(CPACK_PACKAGE_VENDOR "Sarnelo")
set(CPACK_PACKAGE_CONTACT "Sarnelo developers <sarnelo@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Sarnelo: planning the cutting of sheet materials")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_INSTALL_DIRECTORY Sarnelo)
set(CPACK_STRIP_FILES ON)
if(WIN32)
  set(CPACK_GENERATOR ZIP NSIS)
  set(CPACK_NSIS_DISPLAY_NAME "Сарнело 3")
  # Into the user's own programs folder: the program folder is the program's
  # home and holds its database and exchange folder, so the user must be able
  # to write there.
  set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs")
  set(CPACK_NSIS_DEFINES "RequestExecutionLevel user")
  set(CPACK_PACKAGE_EXECUTABLES sarnelo "Сарнело 3")
else()
  set(CPACK_GENERATOR DEB)
  set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION misc)
  # The libraries the programs link are found by dpkg-shlibdeps; the Qt
  # plug-ins they load at run time (the X11 platform, the SQLite driver) and
  # Qt's Russian translation are named here.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${SARNELO_PROGRAM_DIR})
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libqt6sql6-sqlite, qt6-translations-l10n")
  # The driver of a workshop database on a PostgreSQL server.
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6sql6-psql")
endif()
include(CPack)
