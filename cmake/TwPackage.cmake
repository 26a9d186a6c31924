# The Debian package, made by `cpack -G DEB` from the install rules of a
# configured build (scripts/package.sh runs it). The package installs below
# /usr, so the build must be configured with CMAKE_INSTALL_PREFIX=/usr: the
# programs look for their help pages and rating-system files there.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME trellisway)
set(CPACK_PACKAGE_VENDOR "The Trellisway developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Trellisway maintainers <maintainers@users.noreply.c-seed-a1a064ce.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "web-site explorer: crawl a site and see it as a tree")
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Trellisway retrieves a web page and then, link by link, the site behind it,\n"
  "and shows the whole site as a tree. The explored site can be searched,\n"
  "checked for broken links, saved as a site map to open again without the\n"
  "network, exported as HTML, CSV, JSON or sitemap.xml, and printed.\n"
  "\n"
  "This package holds the desktop program (Qt 6), the headless front end\n"
  "trellisway-cli for scripts and continuous integration, their manual pages,\n"
  "shell completion and help pages.")

# The Debian changelog, made from CHANGELOG.md.
if(NOT TW_FUZZ)
  set(tw_changelog ${PROJECT_BINARY_DIR}/package/changelog)
  add_custom_command(OUTPUT ${tw_changelog}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/package
    COMMAND ${TW_PYTHON} ${PROJECT_SOURCE_DIR}/scripts/make_debian_changelog.py ${PROJECT_SOURCE_DIR}/CHANGELOG.md
      ${CPACK_PACKAGE_CONTACT} ${tw_changelog}
    COMMAND ${TW_GZIP} -9 -n -f ${tw_changelog}
    DEPENDS ${PROJECT_SOURCE_DIR}/CHANGELOG.md ${PROJECT_SOURCE_DIR}/scripts/make_debian_changelog.py
    COMMENT "Debian changelog from CHANGELOG.md"
    VERBATIM)
  add_custom_target(debian_changelog ALL DEPENDS ${tw_changelog}.gz)
  install(FILES ${tw_changelog}.gz DESTINATION ${tw_doc_dir})
endif()
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends is computed by dpkg-shlibdeps from the shared libraries the programs
# link. Recommended: the trust store for https, Qt's SVG icon engine (the
# window's icon is an SVG drawing) and the opener of the web browser.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "ca-certificates, libqt6svg6, xdg-utils")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
