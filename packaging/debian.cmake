# The Debian package: `cpack -G DEB` in the build folder (or
# `cmake --build build --target package`) makes zolleta_<version>_<arch>.deb
# from the installation above, with its library dependencies found by
# dpkg-shlibdeps.
set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "zolleta")
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "Orvane <support@orvane.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "lay out several pictures on one printed page")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Zolleta places up to 64 pictures on a page preview shaped like the
printer's printable area. Pictures come from image files of many formats,
the clipboard, a SANE scanner or GIMP; they are moved and sized with the
mouse, the keys or typed coordinates in inches or millimetres, and the page
is printed at the printer's full resolution, saved as one bitmap or sent to
GIMP as a new image.")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "graphics")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://www.orvane.example/")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${CMAKE_BINARY_DIR}")
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
# What the program loads at run time without linking it: Qt's X11 platform
# and picture plug-ins, SVG for the toolbar's icons.
# On a Wayland session the program runs through XWayland (Qt's X11 plug-in
# comes with libqt6gui6), and natively where the session has no XWayland:
# that needs Qt's Wayland plug-in.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland, libqt6svg6, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gimp, cups-client, sane-utils")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
