# Installing the viewer the desktop way, and its Debian package
# (`cpack -G DEB` in the build folder).
include(GNUInstallDirs)

install(TARGETS kvr-viewer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET kvr-tool)
  install(TARGETS kvr-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/kvr-viewer.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The program icon in every size drawn for it, where desktops look for it.
set(KVR_ICON_SIZES 16 24 32 48 64 256)
foreach(size IN LISTS KVR_ICON_SIZES)
  install(FILES ${PROJECT_SOURCE_DIR}/src/resources/images/icon/294-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME kvr-viewer.png)
endforeach()

set(CPACK_PACKAGE_NAME kvr-viewer)
set(CPACK_PACKAGE_VENDOR "KVR-M48C viewer developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Viewer for the recordings of the KVR-M48C drive recorder")
set(CPACK_PACKAGE_CONTACT "KVR-M48C viewer developers <kvr-viewer@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
# The libraries come from dpkg-shlibdeps; what is loaded at run time is
# named here: Qt's window-system plugins, a font with Japanese glyphs, and
# the FFmpeg libraries clips are written with (opened at the first export).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(ffmpeg_packages)
foreach(library IN ITEMS avformat avcodec avutil)
  string(REGEX MATCH "^[0-9]+" major "${FFMPEG_lib${library}_VERSION}")
  list(APPEND ffmpeg_packages "lib${library}${major}")
endforeach()
list(JOIN ffmpeg_packages ", " ffmpeg_packages)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic, ${ffmpeg_packages}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)

# What `cmake --install` lays out, and the desktop entry as desktop-file-validate sees it.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  add_test(NAME install.layout
           COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-install.sh ${CMAKE_BINARY_DIR} ${DESKTOP_FILE_VALIDATE})
  set_tests_properties(install.layout PROPERTIES ENVIRONMENT "KVR_ICON_SIZES=${KVR_ICON_SIZES}")
endif()
