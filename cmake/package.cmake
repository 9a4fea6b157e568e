# The Debian package (scripts/package): CPack's DEB generator over the
# install rules, with the dependencies that dpkg-shlibdeps finds, and the
# files Debian asks of every package: the copyright, a compressed
# changelog, compressed manual pages.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qor)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "QOR developers <qor@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "backup reminder that lists the files changed since the last backup")
# The long description; CPack puts the summary above it and indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "QOR runs at every login and reminds you to back up. It reads the date of
the catalog file that your backup rewrites, tells you whether a backup is
overdue, due today or fine, and lists every file of a drive changed since
the last backup, one 80 x 25 screen page at a time. It never writes a
file or changes an attribute.

Besides the terminal program, the package holds QOR.COM for DOS,
QOR.EXE for the Windows console, a systemd user timer that runs the
check daily and at login with a desktop notice, and bash completion.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libnotify-bin)
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "dosbox, wine")
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)

# The changelog Debian asks of a package that is its own upstream.
set(changelog ${CMAKE_BINARY_DIR}/package/changelog)
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
file(WRITE ${changelog}
     "qor (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * QOR ${PROJECT_VERSION}.\n\n"
     " -- ${CPACK_PACKAGE_CONTACT}  ${changelog_date}\n")
add_custom_command(OUTPUT ${changelog}.gz
                   COMMAND gzip -9nc ${changelog} > ${changelog}.gz
                   DEPENDS ${changelog} VERBATIM)
add_custom_target(qor_changelog ALL DEPENDS ${changelog}.gz)
install(FILES ${changelog}.gz packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

include(CPack)
