# Most of a translation unit's compile time here is reading the same Qt (and GoogleTest) headers
# again, so each layer and test program compiles the headers its files share once.
#
# The lists are the headers most files of a kind include, by the Qt modules the target links; a file
# still includes what it uses, and CMAKE_DISABLE_PRECOMPILE_HEADERS=ON builds without them (which
# is how to check that it does). ccache caches such compiles only when told to ignore the header's
# time stamps and its defined macros, so the launcher passes that along.

set(VELLUMO_PCH_CORE
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QLocale> <QMap> <QObject>
    <QPointer> <QSet> <QString> <QStringList> <QTimer> <QUrl> <QVariant> <QVariantMap>
    <algorithm> <functional> <memory> <optional> <vector>)
set(VELLUMO_PCH_GUI <QColor> <QFont> <QImage> <QPainter>)
set(VELLUMO_PCH_WIDGETS
    <QAction> <QApplication> <QHeaderView> <QLabel> <QLineEdit> <QMenu> <QPushButton> <QVBoxLayout>
    <QWidget>)
set(VELLUMO_PCH_TESTS <gtest/gtest.h>)

if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        ${CMAKE_COMMAND} -E env "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime"
        ${CCACHE_PROGRAM})
endif()

# vellumo_precompile_headers(<target> CORE|GUI|WIDGETS [TESTS] [GROUP <name>])
#
# Every target of one header list shares the first one's compiled header: each compiled header of
# the sanitized debug build is some 200 MB, and a copy per layer and test program came to a third
# of the build's disk. The compiler takes a shared header only where the including target defines
# every macro the first one did, the same way, and none that the headers test and the first one
# left undefined (-Winvalid-pch names the macro otherwise); a target that cannot follow that rule
# names a GROUP of its own.
function(vellumo_precompile_headers target level)
    cmake_parse_arguments(PCH "TESTS" "GROUP" "" ${ARGN})
    set(headers ${VELLUMO_PCH_CORE})
    if(level STREQUAL "GUI" OR level STREQUAL "WIDGETS")
        list(APPEND headers ${VELLUMO_PCH_GUI})
    endif()
    if(level STREQUAL "WIDGETS")
        list(APPEND headers ${VELLUMO_PCH_WIDGETS})
    endif()
    set(set_name ${level})
    if(PCH_TESTS)
        list(APPEND headers ${VELLUMO_PCH_TESTS})
        string(APPEND set_name _TESTS)
    endif()
    if(PCH_GROUP)
        string(APPEND set_name _${PCH_GROUP})
    endif()
    get_property(owner GLOBAL PROPERTY VELLUMO_PCH_OWNER_${set_name})
    if(owner)
        target_precompile_headers(${target} REUSE_FROM ${owner})
    else()
        target_precompile_headers(${target} PRIVATE ${headers})
        set_property(GLOBAL PROPERTY VELLUMO_PCH_OWNER_${set_name} ${target})
    endif()
endfunction()
