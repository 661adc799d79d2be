# The Debian package: `make package` runs `cpack -G DEB` in the build folder and gets
# sonivex_<version>_<arch>.deb, holding everything `cmake --install` puts under /usr.
# `apt install ./sonivex_*.deb` then brings in what the programs need.
include(GNUInstallDirs)

# Debian wants the licence beside every package's files.
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/sonivex RENAME copyright)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sonivex)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Halvorin)
set(CPACK_PACKAGE_CONTACT "Halvorin <packages@sonivex.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "MP3 tag editor and music manager")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://sonivex.example/")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Packages ship programs without their debugging information.
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Halvorin <packages@sonivex.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://sonivex.example/")
# The long description; cpack puts the summary above it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Sonivex reads and writes ID3v2 (2.2, 2.3, 2.4), ID3v1 and Lyrics3 tags and never
risks the audio: a tag that grows is written into a new file beside the original
and put in its place in one step. It edits one file or many at once, fills tags
from file names, renames files after their tags, numbers tracks, writes
playlists and plays the files.
.
The package holds the desktop program sonivex and the command line program
sonivex-cli, which does the same work from scripts with JSON Lines output.")
# sonivex_<version>_<arch>.deb
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs link, as dpkg-shlibdeps finds them ...
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# ... and what they load at run time, which it cannot see: the platform plugins of the
# window (X11 through xcb, Wayland), and Qt's own texts (standard buttons, the folder
# chooser) in the chosen language. Sound goes through the sound server over libpulse,
# which shlibdeps finds through Qt Multimedia.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-translations-l10n")
# Pictures in TIFF, shown in the cover editors, need the extra image formats.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-wayland, qt6-image-formats-plugins, hicolor-icon-theme, pulseaudio | pipewire-pulse")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
