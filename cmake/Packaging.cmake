# `make package`: one Debian package of what `make install` installs, below /usr. The
# libraries come from dpkg-shlibdeps; the fonts are loaded by name, and Qt's Wayland plugin is
# loaded at run time, so no library names either. So are ICU (the collation, on the first sort
# by name) and libxcb (the display probe): they are named here.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME hourvane)
set(CPACK_PACKAGE_VENDOR "Hourvane")
set(CPACK_PACKAGE_CONTACT "Hourvane maintainers <maintainers@hourvane.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small desktop time ledger")
set(CPACK_PACKAGE_DESCRIPTION
    "Hourvane credits the minutes since its last start to the task that was\ncurrent, takes the next task and ends. Tasks, a report by work type and an\nactivity log are kept in three plain text files.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${HOURVANE_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
string(REGEX MATCH "^[0-9]+" icu_major "${ICU_VERSION}")
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-liberation, qt6-wayland, libicu${icu_major}, libxcb1")
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
include(CPack)
