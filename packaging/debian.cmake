# The Debian package: cpack -G DEB in a release build gives tallypop_VERSION_ARCH.deb
# with both programs, their man pages gzipped and the copyright file. Depends come
# from dpkg-shlibdeps over the programs; the terminfo library is loaded by name at
# run time, which shlibdeps cannot see, and the programs work without it (a TERM
# read as ANSI): it is recommended.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_PACKAGE_NAME tallypop)
set(CPACK_PACKAGE_VENDOR "TALLYPOP developers")
set(CPACK_PACKAGE_CONTACT "TALLYPOP developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "pop-up programmers' and float calculator for terminals")
set(CPACK_PACKAGE_DESCRIPTION
    "Two calculators in one window over the whole terminal, or over any program\nrun under a resident copy (ALT-1); and tallypop-eval, the float calculator's\nformulas from the command line.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES TRUE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION math)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libtinfo.so.6 is the package libtinfo6, by Debian's naming of libraries.
string(REGEX REPLACE "^(.*)\\.so\\.([0-9]+)$" "\\1\\2" tinfo_package "${TALLYPOP_TINFO_SONAME}")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "${tinfo_package}")
# Debian policy wants man pages compressed; the plain install keeps them as in docs/.
set(CPACK_PRE_BUILD_SCRIPTS ${PROJECT_SOURCE_DIR}/packaging/gzip_man_pages.cmake)
include(CPack)
