// How long a shared library's export for the phone takes, next to a plain baseline in the same run,
// and what it costs the main thread while it runs:
// - the export (store copy, package files, covers, zip) through the export controller, its thread
//   running while the main thread's event loop turns; the longest wait of that loop is measured;
// - the baseline: the same store copied plainly and opened through the document, the same item
//   texts written with a plain QFile each, the same covers linked, and the same zip.
//
//     bench_sharing_export [items] [covers]     (default 100000 and 1000)
//
// Goals: the export within 2x the baseline; the longest wait of the main thread under 50 ms.

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <memory>
#include <unistd.h>

#include "BenchChild.h"
#include "BenchSupport.h"
#include "document/VLDocument.h"
#include "foundation/URLCategory.h"
#include "model/VLAttributeKeys.h"
#include "model/VLImage.h"
#include "model/VLItem.h"
#include "platform/store/VLLocalTime.h"
#include "sharing/VLSharingExportController.h"

namespace {

namespace K = VLAttributeKey;

QByteArray coverBytes(int index)
{
    QImage picture(120, 180, QImage::Format_RGB32);
    picture.fill(QColor::fromHsv(index % 360, 160, 200));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPEG", 80);
    return bytes;
}

bool zip(const QString &workFolder, const QString &id)
{
    QProcess process;
    process.setWorkingDirectory(workFolder);
    process.start(QStringLiteral("zip"), {QStringLiteral("-r"), QStringLiteral("-9"), QStringLiteral("-q"), id + QStringLiteral(".zip"), id});
    return process.waitForFinished(-1) && process.exitCode() == 0;
}

// The baseline: a plain copy of the store opened through the document, one file per item with its
// XML, the covers linked, and the same zip.
double baseline(const QString &library, const QString &scratch)
{
    const QString work = QDir(scratch).filePath(QStringLiteral("baseline"));
    QDir(work).removeRecursively();
    const QString copy = QDir(work).filePath(QFileInfo(library).fileName());
    const QString id = QStringLiteral("1");
    const QString items = QDir(work).filePath(id + QStringLiteral("/items"));
    const QString images = QDir(work).filePath(id + QStringLiteral("/images"));
    QDir().mkpath(copy);
    QDir().mkpath(items);
    QDir().mkpath(images);
    return timed([&] {
        QFile::copy(QDir(library).filePath(VLDocument::dataFileName), QDir(copy).filePath(VLDocument::dataFileName));
        const auto document = openLibraryPackage(copy);
        for (const QString &oid : document->mainList()->itemOids()) {
            const VLItem *item = document->itemForOid(oid);
            QFile file(QDir(items).filePath(oid + QStringLiteral(".xml")));
            if (!item || !file.open(QIODevice::WriteOnly))
                continue;
            file.write((QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n") + item->formatXMLWithImage()).toUtf8());
        }
        const QDir covers(QDir(library).filePath(QStringLiteral("images")));
        for (const QString &name : covers.entryList(QDir::Files))
            ::link(QFile::encodeName(covers.filePath(name)).constData(), QFile::encodeName(QDir(images).filePath(name)).constData());
        document->close();
        if (!zip(work, id))
            fail(QStringLiteral("the baseline's zip failed"));
    });
}

} // namespace

int main(int argc, char **argv)
{
    // The process starts as the application does.
    VLLocalTime::nameSystemZoneFile();
    // Measured headless, as every benchmark is: nothing here needs a screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("bench_sharing_export"));
    const int items = argc > 1 ? std::atoi(argv[1]) : 100000;
    const int covers = argc > 2 ? std::atoi(argv[2]) : 1000;
    QTemporaryDir scratch;
    const QString shared = QDir(scratch.path()).filePath(QStringLiteral("caches/Vellumo/Shared"));
    QDir().mkpath(shared);
    const QString library = QDir(scratch.path()).filePath(QStringLiteral("Library.vlbooklib"));
    // Made in a child process, so that this one's peak memory is the export's.
    const ChildResult made = inChild([&] {
        int index = 0;
        QString error;
        const QString path = makeBookPackage(library, items, {},
            [&index, covers](VLItem &book) {
                book.setValue(K::title, QStringLiteral("Book number %1, part %2").arg(index).arg(index % 7));
                QStringList authors;
                for (int author = 0; author <= index % 3; ++author)
                    authors << QStringLiteral("Author %1").arg((index + author * 37) % 2000);
                book.setValue(K::authors, authors);
                book.setValue(K::notes, QStringLiteral("First line of the notes of book %1\nand a second line").arg(index));
                if (index < covers)
                    book.takeInCover({}, coverBytes(index), {}, QStringLiteral("JPEG"), true);
                ++index;
            },
            &error);
        if (path.isEmpty())
            fail(QStringLiteral("cannot make the library: %1").arg(error));
        ChildResult result;
        result.count = index;
        return result;
    });
    if (made.count != items)
        fail(QStringLiteral("the library was not made"));
    const double peakBefore = statusMegabytes("VmHWM:");

    VLSharingExportController::setPollInterval(std::chrono::milliseconds(1));
    auto exports = std::make_unique<VLSharingExportController>(shared);
    double longestWait = 0;
    QElapsedTimer sinceTick;
    QTimer ticks;
    ticks.setInterval(1);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        longestWait = std::max(longestWait, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.restart();
    });
    bool complete = false;
    QEventLoop loop;
    QObject::connect(exports.get(), &VLSharingExportController::exported, [&](const QUrl &, quint64, bool done) {
        complete = done;
        loop.quit();
    });
    QElapsedTimer total;
    total.start();
    sinceTick.start();
    ticks.start();
    exports->exportLibrary(QUrl::fromLocalFile(library));
    loop.exec();
    const double exportMilliseconds = double(total.nsecsElapsed()) / 1e6;
    ticks.stop();
    if (!complete)
        fail(QStringLiteral("the export did not complete"));
    // The export's thread removes its work folder after announcing the end; the baseline runs
    // only once that is done, so that it never shares the disk with it.
    exports.reset();
    const double peakAfterExport = statusMegabytes("VmHWM:");

    const ChildResult plainRun = inChild([&] {
        ChildResult result;
        result.seconds = baseline(library, scratch.path()) / 1000.0;
        return result;
    });
    const double plain = plainRun.seconds * 1000.0;
    std::printf("%d items, %d covers\n", items, covers);
    std::printf("export %10.1f ms   baseline (document, plain files, zip) %10.1f ms   ratio %.2f (goal <= 2.0)\n",
        exportMilliseconds, plain, exportMilliseconds / std::max(plain, 0.001));
    std::printf("longest wait of the main thread's event loop during the export %.1f ms (goal < 50)\n", longestWait);
    std::printf("peak resident memory: %.0f MB before the export, %.0f MB after it; the baseline's process %.0f MB\n",
        peakBefore, peakAfterExport, plainRun.peakMegabytes);
    return 0;
}
