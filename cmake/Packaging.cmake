# SPDX-License-Identifier: GPL-3.0-or-later
# Installing the viewer the desktop way, and its Debian package
# (`cpack -G DEB` in the build folder).
include(GNUInstallDirs)

# The day of this release, for the manual pages and the AppStream release; the
# version is the project's. packaging/changelog has an entry for both.
set(KVR_RELEASE_DATE 2026-12-13)
set(KVR_MAINTAINER "KVR-M48C viewer maintainers <maintainers@kvr-viewer.org>")
set(KVR_METAINFO_ID org.kvr_viewer.KvrViewer)
set(KVR_PACKAGE_NAME kvr-viewer)
set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_out ${CMAKE_BINARY_DIR}/packaging)

install(TARGETS kvr-viewer RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET kvr-tool)
  install(TARGETS kvr-tool RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# Hardened as Debian builds its programs: the relocations resolved at start,
# then made read-only.
foreach(program IN ITEMS kvr-viewer kvr-tool)
  if(TARGET ${program})
    target_link_options(${program} PRIVATE LINKER:-z,relro LINKER:-z,now)
  endif()
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/packaging/kvr-viewer.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The program icon in every size drawn for it, where desktops look for it.
set(KVR_ICON_SIZES 16 24 32 48 64 256)
foreach(size IN LISTS KVR_ICON_SIZES)
  install(FILES ${PROJECT_SOURCE_DIR}/src/resources/images/icon/294-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps
          RENAME kvr-viewer.png)
endforeach()

# Manual pages, AppStream metadata and the changelog carry the version and are
# compressed as Debian keeps them (gzip -9n: no name, no time inside).
configure_file(${packaging_dir}/man/kvr-viewer.1.in ${packaging_out}/kvr-viewer.1 @ONLY)
configure_file(${packaging_dir}/man/kvr-tool.1.in ${packaging_out}/kvr-tool.1 @ONLY)
configure_file(${packaging_dir}/${KVR_METAINFO_ID}.metainfo.xml.in
               ${packaging_out}/${KVR_METAINFO_ID}.metainfo.xml @ONLY)
find_program(GZIP gzip REQUIRED)
set(compressed_docs)
foreach(source IN ITEMS ${packaging_out}/kvr-viewer.1 ${packaging_out}/kvr-tool.1 ${packaging_dir}/changelog)
  get_filename_component(name ${source} NAME)
  add_custom_command(OUTPUT ${packaging_out}/${name}.gz
                     COMMAND ${GZIP} -9 -n -c ${source} > ${packaging_out}/${name}.gz
                     DEPENDS ${source} VERBATIM)
  list(APPEND compressed_docs ${packaging_out}/${name}.gz)
endforeach()
add_custom_target(kvr_packaging_docs ALL DEPENDS ${compressed_docs})
install(FILES ${packaging_out}/kvr-viewer.1.gz ${packaging_out}/kvr-tool.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${packaging_out}/changelog.gz ${packaging_dir}/copyright
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${KVR_PACKAGE_NAME})
install(FILES ${packaging_out}/${KVR_METAINFO_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(CPACK_PACKAGE_NAME ${KVR_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "KVR-M48C viewer developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "viewer for the recordings of the KVR-M48C drive recorder")
set(CPACK_PACKAGE_DESCRIPTION
    "Plays the recordings that the KVR-M48C car drive recorder writes onto its SD
memory card: the pictures with the recorded sound, the date and time of every
frame, a chart of the acceleration the recorder measured and the event marks it
set at hard stops. The recordings of a folder play one after another.

For evidence, a recording can be exported as a lossless clip with a SHA-256
manifest, its drive data as CSV and the picture on screen as PNG; to share,
as an MP4 that browsers play, with the readings burned in under the picture.
The recorder's settings are written onto its card, and a card can be
restored.
The command-line tool kvr-tool does the same for many files and cards at once.")
set(CPACK_PACKAGE_CONTACT "${KVR_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${KVR_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
# The libraries come from dpkg-shlibdeps; what is loaded at run time is
# named here: Qt's window-system plugins, a font with Japanese glyphs, the
# font of the shared copy's readout band, and the FFmpeg libraries clips and
# copies are written with (opened at the first export).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(ffmpeg_packages)
foreach(library IN ITEMS avformat avcodec avutil swresample)
  string(REGEX MATCH "^[0-9]+" major "${FFMPEG_lib${library}_VERSION}")
  list(APPEND ffmpeg_packages "lib${library}${major}")
endforeach()
list(JOIN ffmpeg_packages ", " ffmpeg_packages)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic, fonts-dejavu-core, ${ffmpeg_packages}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
include(CPack)

# What `cmake --install` lays out, and the desktop entry as desktop-file-validate sees it.
find_program(DESKTOP_FILE_VALIDATE desktop-file-validate)
if(DESKTOP_FILE_VALIDATE)
  add_test(NAME install.layout
           COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-install.sh ${CMAKE_BINARY_DIR} ${DESKTOP_FILE_VALIDATE})
  set_tests_properties(install.layout PROPERTIES ENVIRONMENT "KVR_ICON_SIZES=${KVR_ICON_SIZES}")
endif()

# The system's own checkers on the manual pages, the AppStream metadata, the
# desktop entry and the .deb (lintian: no error, no warning), where installed.
add_test(NAME package.checkers
         COMMAND ${PROJECT_SOURCE_DIR}/scripts/check-package.sh ${CMAKE_BINARY_DIR} ${PROJECT_VERSION})
set_tests_properties(package.checkers PROPERTIES TIMEOUT 600 RUN_SERIAL TRUE)
