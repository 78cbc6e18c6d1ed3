# Installing on Linux, per user (make install, into ~/.local) or as a Debian package (make
# package, into /usr): the app folder lib/reelwise/ holding the program, a launcher in bin/, the
# desktop entry, the scalable icon and the AppStream metadata, each named after the application id.
set(REELWISE_MAINTAINER "Reelwise developers <packages@reelwise.app>" CACHE STRING
  "Maintainer named in the Debian package")

set(dist_dir ${CMAKE_BINARY_DIR}/dist)
string(TIMESTAMP REELWISE_RELEASE_DATE "%Y-%m-%d" UTC)
string(TIMESTAMP REELWISE_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(REELWISE_LAUNCHER "${CMAKE_INSTALL_PREFIX}/bin/reelwise")
configure_file(dist/app.desktop.in ${dist_dir}/${REELWISE_APP_ID}.desktop @ONLY)
configure_file(dist/app.metainfo.xml.in ${dist_dir}/${REELWISE_APP_ID}.metainfo.xml @ONLY)
configure_file(dist/app-icon.svg ${dist_dir}/${REELWISE_APP_ID}.svg COPYONLY)
file(CREATE_LINK ../lib/reelwise/reelwise ${dist_dir}/reelwise SYMBOLIC)
file(WRITE ${dist_dir}/version "${REELWISE_VERSION_TEXT}\n")
configure_file(cmake/Uninstall.cmake.in ${CMAKE_BINARY_DIR}/uninstall.cmake @ONLY)

install(TARGETS reelwise RUNTIME DESTINATION lib/reelwise)
install(FILES ${dist_dir}/reelwise DESTINATION bin)
install(FILES ${dist_dir}/${REELWISE_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${dist_dir}/${REELWISE_APP_ID}.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${dist_dir}/${REELWISE_APP_ID}.metainfo.xml DESTINATION share/metainfo)

# The Debian package's own documents: the copyright notice and the changelog it must carry
# (named changelog.gz, as the package is its own upstream).
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  configure_file(dist/changelog.in ${dist_dir}/changelog @ONLY)
  add_custom_command(OUTPUT ${dist_dir}/changelog.gz
    COMMAND gzip -9 -n -k -f ${dist_dir}/changelog
    DEPENDS ${dist_dir}/changelog)
  add_custom_target(debian_changelog ALL DEPENDS ${dist_dir}/changelog.gz)
  install(FILES dist/copyright ${dist_dir}/changelog.gz DESTINATION share/doc/reelwise)
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME reelwise)
set(CPACK_PACKAGE_VERSION ${REELWISE_VERSION_TEXT})
set(CPACK_PACKAGE_VENDOR "Reelwise")
set(CPACK_PACKAGE_CONTACT ${REELWISE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "offline video, audio and image converter")
set(CPACK_PACKAGE_DESCRIPTION
  "Reelwise converts video, sound and image files on this computer with FFmpeg,\n\
in a small desktop window: drop files, pick a format and a quality, and\n\
convert many files in one run.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION video)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcurl is loaded when the first request is made, so the library scan does not find it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libcurl4)
# Without ffmpeg on the system the program offers to download its own engine.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS ffmpeg)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${REELWISE_SERVICE_URL})
include(CPack)
