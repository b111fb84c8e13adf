# Installation and the Debian package: `cmake --build build --target package` writes merleg_VERSION_amd64.deb.
# The program stays one folder, /opt/merleg, as it runs from build/bin; launchers in /usr/bin, the desktop
# entry and the icons go where the desktop looks for them.
include(GNUInstallDirs)

set(MERLEG_INSTALL_DIR opt/merleg)
set(_packaging ${CMAKE_SOURCE_DIR}/packaging)

install(TARGETS merleg merleg-backup merleg-dbuser RUNTIME DESTINATION ${MERLEG_INSTALL_DIR})
# The rights of a site's own database user on a shared server (README, "Moving a site to a Firebird server").
install(FILES ${_packaging}/server/grant-site-user.sql DESTINATION ${MERLEG_INSTALL_DIR})
# The upgrade scripts come from the pristine copies in setup/: the program removes vk.up beside it once applied,
# also in a build tree that has run a site.
install(FILES ${MERLEG_PROGRAM_DIR}/setup/vk.up ${MERLEG_PROGRAM_DIR}/setup/merleg.up ${MERLEG_PROGRAM_DIR}/vkhlp.ind
        DESTINATION ${MERLEG_INSTALL_DIR})
install(DIRECTORY ${MERLEG_PROGRAM_DIR}/setup ${MERLEG_PROGRAM_DIR}/hlp DESTINATION ${MERLEG_INSTALL_DIR})
file(GLOB _layouts CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/layouts/*.rav)
install(FILES ${_layouts} DESTINATION ${MERLEG_INSTALL_DIR})

install(PROGRAMS ${_packaging}/merleg.sh DESTINATION usr/bin RENAME merleg)
install(PROGRAMS ${_packaging}/merleg-backup.sh DESTINATION usr/bin RENAME merleg-backup)
install(FILES ${_packaging}/merleg.desktop DESTINATION usr/share/applications)

# The icon is drawn by a tool of the project, as SVG and in the PNG sizes of the hicolor theme.
set(_icons ${CMAKE_BINARY_DIR}/icons)
set(_icon_sizes 16 24 32 48 64 128 256)
set(_icon_outputs ${_icons}/merleg.svg)
foreach(size ${_icon_sizes})
    list(APPEND _icon_outputs ${_icons}/${size}x${size}/merleg.png)
endforeach()
add_custom_command(OUTPUT ${_icon_outputs}
    COMMAND merleg-app-icon ${_icons}
    DEPENDS merleg-app-icon
    COMMENT "Drawing the program's icon")
add_custom_target(merleg_icons ALL DEPENDS ${_icon_outputs})
install(FILES ${_icons}/merleg.svg DESTINATION usr/share/icons/hicolor/scalable/apps)
foreach(size ${_icon_sizes})
    install(FILES ${_icons}/${size}x${size}/merleg.png DESTINATION usr/share/icons/hicolor/${size}x${size}/apps)
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME merleg)
set(CPACK_PACKAGE_VENDOR "Merleg developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${PROJECT_VERSION_PATCH})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "weighbridge (truck scale) management for grain and bulk goods")
set(CPACK_PACKAGE_DESCRIPTION
    "Merleg reads the weight of a truck scale over a serial line, records weighing tickets with gross, tare and\nnet weight, turns grain moisture and impurity into drying deductions, numbers and prints tickets, lists and\nsettlement sheets. Its data lives in Firebird databases: embedded on one workstation, a server for several.")
set(CPACK_PACKAGE_CONTACT "Merleg developers <merleg@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE amd64)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The libraries the programs link come from dpkg-shlibdeps; these are used without being linked: the embedded
# engine (loaded by the client library), gbak for the backups, the window system and picture plug-ins, the fonts
# that stand in for Tahoma and Arial.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "firebird3.0-server-core, firebird3.0-utils, qt6-image-formats-plugins, fonts-dejavu-core, fonts-liberation2, adduser")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${_packaging}/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The debugging information stays in the build tree.
set(CPACK_STRIP_FILES ON)
# The same contents give the same package, apart from the time stamps.
set(CPACK_THREADS 1)
include(CPack)
