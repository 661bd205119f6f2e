# A Debian package of what cmake --install puts in place: cpack -G DEB in the
# build folder writes kelvo_<version>_amd64.deb. The libraries it needs are
# read from the binary (dpkg-shlibdeps); the QML modules, the platform plugins,
# the picture formats and the font are loaded at run time, so they are named.
set(KELVO_PACKAGE_MAINTAINER "The kelvo developers <kelvo-app@users.noreply.github.com>"
    CACHE STRING "Maintainer of the Debian package")

# What Debian asks of every package's documentation folder: the licences and a
# compressed changelog.
set(doc_dir ${CMAKE_INSTALL_DATADIR}/doc/kelvo)
file(READ ${PROJECT_SOURCE_DIR}/LICENSE kelvo_license)
file(READ ${PROJECT_SOURCE_DIR}/resources/credits.txt kelvo_credits)
file(WRITE ${CMAKE_BINARY_DIR}/package/copyright
     "kelvo\n\n${kelvo_license}\nPackaged data, pictures and symbols:\n\n${kelvo_credits}")
string(TIMESTAMP changelog_date "%a, %d %b %Y 00:00:00 +0000" UTC)
file(WRITE ${CMAKE_BINARY_DIR}/package/changelog
     "kelvo (${PROJECT_VERSION}) unstable; urgency=medium\n\n"
     "  * Release ${PROJECT_VERSION}.\n\n"
     " -- ${KELVO_PACKAGE_MAINTAINER}  ${changelog_date}\n")
# Without a name or time in the gzip header, as Debian asks.
execute_process(COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/package/changelog)
install(FILES ${CMAKE_BINARY_DIR}/package/copyright ${CMAKE_BINARY_DIR}/package/changelog.gz
        DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${KELVO_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "travel companion for one city in one month")
set(CPACK_PACKAGE_DESCRIPTION
    "kelvo prepares a trip to one destination city in one travel month, in\n"
    "Simplified Chinese: curated places of each city and places nearby, anime\n"
    "pilgrimage with filming locations on a map and walking plans between them,\n"
    "and a packing checklist from the destination's usual weather in that month.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_PACKAGE_HOMEPAGE_URL ${KELVO_CONTACT_URL})
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qml6-module-qtqml, qml6-module-qtqml-models, qml6-module-qtqml-workerscript, \
qml6-module-qtquick, qml6-module-qtquick-window, qml6-module-qtquick-templates, \
qml6-module-qtquick-controls, qml6-module-qtquick-layouts, qml6-module-qtquick-dialogs, \
qml6-module-qt-labs-folderlistmodel, qt6-qpa-plugins, qt6-image-formats-plugins, fonts-noto-cjk")
# The desktop's own file chooser, where a desktop portal offers one.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-xdgdesktopportal-platformtheme")
include(CPack)
