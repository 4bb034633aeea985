// Looking for libraries costs little beyond walking the folders: a search of a tree of 200,000 files
// in 20,000 folders takes at most 1.5 times as long as a bare QDirIterator walk of the same tree,
// measured in the same run, the faster of a few rounds each, taken in turns. It also prints how soon
// the registry's libraries were listed against when the scan ended. The program ends with status 1
// above the goal.

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

#include "app/VLLibraryFinder.h"
#include "app/VLLibraryRegistry.h"
#include "platform/VLUserDefaults.h"

namespace {

constexpr double goal = 1.5;
constexpr int topFolders = 20;
constexpr int foldersEach = 1000;
constexpr int filesEach = 10;
constexpr int rounds = 5;

// 20 folders of 1,000 folders of 10 files, with one library in every hundredth folder.
bool makeTree(const QDir &root)
{
    for (int top = 0; top < topFolders; ++top) {
        for (int folder = 0; folder < foldersEach; ++folder) {
            const QString path = root.filePath(QStringLiteral("%1/%2").arg(top).arg(folder));
            if (!QDir().mkpath(path))
                return false;
            for (int file = 0; file < filesEach; ++file) {
                QFile plain(QStringLiteral("%1/file%2.txt").arg(path).arg(file));
                if (!plain.open(QIODevice::WriteOnly))
                    return false;
            }
            if (folder % 100 == 0 && !QDir().mkpath(path + QStringLiteral("/Library.vlbooklib")))
                return false;
        }
    }
    return true;
}

struct Walk
{
    double nanoseconds = 0;
    qsizetype found = 0;
};

Walk bareWalk(const QString &root)
{
    QElapsedTimer timer;
    timer.start();
    Walk walk;
    QDirIterator entries(root, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        entries.next();
        ++walk.found;
    }
    walk.nanoseconds = double(timer.nsecsElapsed());
    return walk;
}

struct Search
{
    double nanoseconds = 0;
    double firstListedNanoseconds = -1;
    qsizetype found = 0;
};

Search search(VLLibraryFinder &finder)
{
    Search search;
    QEventLoop loop;
    QElapsedTimer timer;
    QObject receiver;
    QObject::connect(&finder, &VLLibraryQuery::gatheringProgressed, &receiver, [&](const QList<VLLibraryResult> &) {
        if (search.firstListedNanoseconds < 0)
            search.firstListedNanoseconds = double(timer.nsecsElapsed());
    });
    QObject::connect(
        &finder, &VLLibraryQuery::gatheringFinished, &receiver, [&](const QList<VLLibraryResult> &results) {
            search.nanoseconds = double(timer.nsecsElapsed());
            search.found = results.size();
            loop.quit();
        });
    timer.start();
    finder.startQuery();
    loop.exec();
    return search;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QTemporaryDir scratch;
    const QDir root(scratch.filePath(QStringLiteral("home")));
    std::printf("making %d folders of %d files...\n", topFolders * foldersEach, filesEach);
    if (!makeTree(root)) {
        std::printf("cannot make the tree\n");
        return 1;
    }
    VLUserDefaults defaults(scratch.filePath(QStringLiteral("defaults")));
    VLLibraryRegistry(defaults).noteLibraryUsed(root.filePath(QStringLiteral("0/0/Library.vlbooklib")));
    VLLibraryFinder finder(defaults);
    finder.setSearchRoots({root.path()});

    bareWalk(root.path());
    Walk bestWalk {1e300, 0};
    Search bestSearch {1e300, -1, 0};
    for (int round = 0; round < rounds; ++round) {
        const Walk walk = bareWalk(root.path());
        if (walk.nanoseconds < bestWalk.nanoseconds)
            bestWalk = walk;
        const Search found = search(finder);
        if (found.nanoseconds < bestSearch.nanoseconds)
            bestSearch = found;
    }
    const double ratio = bestSearch.nanoseconds / bestWalk.nanoseconds;
    std::printf("bare QDirIterator walk: %.1f ms (%lld entries)\n", bestWalk.nanoseconds / 1e6,
        static_cast<long long>(bestWalk.found));
    std::printf("library search:         %.1f ms (%lld libraries)\n", bestSearch.nanoseconds / 1e6,
        static_cast<long long>(bestSearch.found));
    std::printf("registry listed after:  %.3f ms\n", bestSearch.firstListedNanoseconds / 1e6);
    std::printf("ratio %.2f (goal at most %.1f)\n", ratio, goal);
    return ratio <= goal ? 0 : 1;
}
