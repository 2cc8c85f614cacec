# The Debian package that `scripts/package` builds with CPack: the install rules of the project plus
# the manual page, the copyright file and the changelog Debian expects under share/doc.
set(pg_packaging_dir ${CMAKE_CURRENT_LIST_DIR})
set(pg_doc_dir ${CMAKE_INSTALL_DATADIR}/doc/pricegleaner)

# Debian wants manual pages and changelogs compressed reproducibly: -n leaves out name and time.
function(pg_gzip_file source output)
    add_custom_command(OUTPUT ${output}
        COMMAND gzip -9n -c ${source} > ${output}
        DEPENDS ${source}
        VERBATIM)
endfunction()

set(CPACK_PACKAGE_CONTACT "Pricegleaner <maintainer@pricegleaner.example>")
# The date of the latest commit keeps the changelog, and with it the package, the same for every build
# of one commit.
execute_process(COMMAND git log -1 --format=%ad --date=rfc
                WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
                OUTPUT_VARIABLE PG_CHANGELOG_DATE OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET)
if(NOT PG_CHANGELOG_DATE)
    string(TIMESTAMP PG_CHANGELOG_DATE "%a, %d %b %Y %H:%M:%S +0000" UTC)
endif()
configure_file(${pg_packaging_dir}/changelog ${PROJECT_BINARY_DIR}/packaging/changelog @ONLY)
# The manual page's footer names the version.
configure_file(${pg_packaging_dir}/pricegleaner.1 ${PROJECT_BINARY_DIR}/packaging/pricegleaner.1 @ONLY)

pg_gzip_file(${PROJECT_BINARY_DIR}/packaging/pricegleaner.1 ${PROJECT_BINARY_DIR}/packaging/pricegleaner.1.gz)
pg_gzip_file(${PROJECT_BINARY_DIR}/packaging/changelog ${PROJECT_BINARY_DIR}/packaging/changelog.gz)
add_custom_target(packaging_files ALL
    DEPENDS ${PROJECT_BINARY_DIR}/packaging/pricegleaner.1.gz ${PROJECT_BINARY_DIR}/packaging/changelog.gz)

install(FILES ${PROJECT_BINARY_DIR}/packaging/pricegleaner.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${pg_packaging_dir}/copyright DESTINATION ${pg_doc_dir})
install(FILES ${PROJECT_BINARY_DIR}/packaging/changelog.gz DESTINATION ${pg_doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pricegleaner)
set(CPACK_PACKAGE_VENDOR Pricegleaner)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "download stock quotes for technical-analysis programs")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Pricegleaner downloads end-of-day, historical and latest stock
quotes from Tiingo, Alpha Vantage, Market Data, Marketstack and EODHD with
your own API keys, and writes them as text files in the layouts that
technical-analysis programs read.

It works from its window, unattended from the command line, cron or a
systemd timer, or at a set time of day, in English and Dutch.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.pricegleaner.example/)
# The Qt libraries come from the program's own dependencies; the platform plugins Qt loads at run
# time (the window, and "offscreen" without a display) are no linked library, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS qt6-qpa-plugins)
# Help opens in the desktop's browser.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
# Folders and control files with the permissions Debian expects, whatever the builder's umask.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                                WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The debugging information of a RelWithDebInfo build stays out of the package.
set(CPACK_STRIP_FILES ON)
include(CPack)
