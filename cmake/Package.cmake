# The Debian package: `cpack -G DEB` in the build folder (scripts/package does it) writes
# vantorix_VERSION_amd64.deb with everything `cmake --install` places, under /usr, with its
# dependencies computed from the programs by dpkg-shlibdeps.

# Debian's documentation of a package: its copyright and its changelog, compressed as policy asks.
set(package_doc ${CMAKE_BINARY_DIR}/package-doc)
string(TIMESTAMP VANTORIX_PACKAGE_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
string(TIMESTAMP VANTORIX_PACKAGE_YEAR "%Y" UTC)
configure_file(${CMAKE_SOURCE_DIR}/assets/package/copyright.in ${package_doc}/copyright @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/assets/package/changelog.in ${package_doc}/changelog @ONLY)
add_custom_command(OUTPUT ${package_doc}/changelog.gz
                   COMMAND gzip -9nkf ${package_doc}/changelog
                   DEPENDS ${package_doc}/changelog)
add_custom_target(vantorix_package_doc ALL DEPENDS ${package_doc}/changelog.gz)
install(FILES ${package_doc}/copyright ${package_doc}/changelog.gz DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/vantorix)

# What the installation needs built; the package is made without building the tests and benchmarks.
add_custom_target(vantorix_installed)
add_dependencies(vantorix_installed vantorix vantorix-cli vantorix_content vantorix_help vantorix_manuals
                 vantorix_completion vantorix_package_doc)
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vantorix)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "particle-effect animations from a logo or a picture")
# The extended description; CPack puts the summary before it, indents it and marks the empty line
# between its paragraphs as Debian's control files want.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Vantorix makes particle-effect animations: one of thirteen preset effects
(fire, smoke, sparkle, electric, aurora...) is born on the colour-keyed area
of a picture, placed and tuned over a background in a live preview, and
published as an AVI, WebM, MP4 or MOV movie, a PNG, JPEG, BMP or TIFF sequence
with alpha, an SWF or FLV file or an animated GIF.

The package holds the desktop program vantorix and the command-line tool
vantorix-cli, which creates, renders and publishes projects without a display
and can publish a long image sequence in parts on many machines.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${VANTORIX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${VANTORIX_HOMEPAGE_URL}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
