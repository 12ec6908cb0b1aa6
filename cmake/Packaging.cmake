# The Debian package, built by `cpack -G DEB` in a Release build (scripts/make-deb). It holds
# what the install rules put in place, under /usr; its version is the project's VERSION.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tessarine)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tessarine")
set(CPACK_PACKAGE_CONTACT "Tessarine developers <tessarine@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "bitmap font libraries from installed fonts")
set(CPACK_PACKAGE_DESCRIPTION
    "Tessarine turns a font installed on the machine into bitmap font libraries for devices
that draw text from pre-rendered glyphs. Every character of a code range (GB2312, ASCII or
a Unicode range) is drawn into a fixed cell, optionally rotated, mirrored and shifted to the
left edge, turned grey, and stored as 16-bit pixel words in a .bin file, with a width list
beside it that C source can include.

The package holds the window (tessarine), the command line (tessarine-cli) with its manual
page and bash completion, a desktop entry and an icon.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)  # tessarine_VERSION_ARCH.deb
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The run-time dependencies are the Debian packages of the shared libraries the programs link,
# as dpkg-shlibdeps finds them. Fonts are looked up at run time: a CJK font is recommended
# because the default font and code page are Chinese.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
include(CPack)
