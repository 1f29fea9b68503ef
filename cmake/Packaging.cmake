# The Debian package: `cpack -G DEB` in a build folder makes gjj_<version>-<revision>_<arch>.deb
# from what `cmake --install` installs; scripts/package.sh does the whole of it with Debian's build
# flags. Debian's policy files (copyright, changelog.Debian.gz) are installed by every install.

set(GJJ_DEBIAN_REVISION 1 CACHE STRING "Debian revision of the package (gjj_<version>-<revision>)")

install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
set(GJJ_CHANGELOG_GZ ${PROJECT_BINARY_DIR}/changelog.Debian.gz)
add_custom_command(
  OUTPUT ${GJJ_CHANGELOG_GZ}
  COMMAND gzip -9n -c ${PROJECT_SOURCE_DIR}/packaging/changelog > ${GJJ_CHANGELOG_GZ}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the Debian changelog")
add_custom_target(gjj-changelog ALL DEPENDS ${GJJ_CHANGELOG_GZ})
install(FILES ${GJJ_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME gjj)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The gjj authors")
set(CPACK_PACKAGE_CONTACT "The gjj authors <gjj@example.com>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/StripNotes.cmake)
# Directories as Debian has them, whatever the umask of the machine that packs.
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${GJJ_DEBIAN_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${GJJ_HOME_PAGE_URL})
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
# Libraries from dpkg-shlibdeps; the fonts that stand in for the design's Windows fonts; Qt's own
# dialogs in Chinese.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-uming, fonts-arphic-ukai, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "housing loan calculator (公积金贷款)
A calculator for housing loans in the Chinese market, for anyone comparing
repayment plans for a provident-fund or a commercial loan. Type the amount
in units of 10,000 yuan, the term in months and the annual rate, pick equal
installments or equal principal, and get the monthly payment, the total
interest, the total repayment and the full schedule, exact to the cent.
.
gjj is the desktop calculator; gjj-cli computes the same schedule for
scripts, as a table, CSV or JSON. gjj-fetch is gjj's helper for its
update check.")

include(CPack)
