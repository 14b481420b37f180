# `cpack` in the build tree makes a Debian package of what `cmake --install`
# installs, under /usr: the tool, the guide, every viewer built (under
# share/selfdoc/viewers/TARGET/), HELP.DOC, the manual page, the docs and
# examples, and the shells' completions. Its dependencies are worked out by
# dpkg-shlibdeps from the libraries the built programs link, so that they
# follow the build.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME selfdoc)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "selfdoc")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "make self-displaying documents for terminals and the Windows console")
set(CPACK_PACKAGE_DESCRIPTION
    "selfdoc binds a manuscript (plain text or Markdown) into one executable that shows it in a full-screen, 80-column text viewer, with sections, a menu, colour emphasis, pictures, marks, find and printing.")
# The install runs with the package's own prefix and a staging DESTDIR, so
# that what is decided by the prefix (zsh's folder, the docs the manual page
# names) sees /usr, whatever prefix the build was configured with.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_SET_DESTDIR ON)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "selfdoc developers <selfdoc@localhost>")
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n ${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
