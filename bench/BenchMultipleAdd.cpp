// How the multiple add sheet takes a large batch, next to the least the same work needs, measured
// in the same run.
//
//     bench_multiple_add [codes]      (default 10000)
//
// Opens a book library of 1,000 books and its multiple add sheet, offscreen, as the program does.
// Then, as medians of five runs each:
//   - drop: a file of `codes` ISBNs dropped on the sheet's table, against the same lines turned
//     into code dictionaries by the library alone (goal: at most 3 times as long);
//   - later: "later" with `codes` rows, against making the same items and entering them in a plain
//     loop with one update of the caches (goal: at most 1.5 times as long).

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

#include "BenchSupport.h"
#include "app/AppController.h"
#include "app/VLAppDefaults.h"
#include "app/VLDocumentController.h"
#include "batch/VLMultipleItemAddController.h"
#include "batch/VLMultipleAddTableModel.h"
#include "document/VLDocument.h"
#include "foundation/StringCategory.h"
#include "model/VLItem.h"
#include "platform/VLUserDefaults.h"
#include "platform/store/VLLocalTime.h"

namespace {

constexpr int runs = 5;

// The page faults of the process so far: the first touch of fresh memory is a large part of what
// a drop costs, and is told apart from the work itself only by counting.
double pageFaults()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_minflt + usage.ru_majflt);
}

} // namespace

int main(int argc, char **argv)
{
    VLLocalTime::nameSystemZoneFile();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_multiple_add"));
    const int count = argc > 1 ? std::max(1, QString::fromLatin1(argv[1]).toInt()) : 10000;

    QTemporaryDir folder;
    VLUserDefaults::setStandardFolder(QDir(folder.path()).filePath(QStringLiteral("standard")));
    VLAppDefaults::writeFirstRunValuesIfNeeded(VLUserDefaults::standardUserDefaults());
    VLUserDefaults defaults(folder.filePath(QStringLiteral("defaults")));
    const QStringList codes = isbn10s(count);
    QFile list(folder.filePath(QStringLiteral("codes.txt")));
    if (!list.open(QIODevice::WriteOnly))
        fail(QStringLiteral("cannot write the code list"));
    list.write(codes.join(QLatin1Char('\n')).toUtf8());
    list.close();
    QMimeData dropped;
    dropped.setUrls({QUrl::fromLocalFile(list.fileName())});

    std::vector<double> drop, dropBaseline, later, laterBaseline, dropFaults;
    for (int run = 0; run < runs; ++run) {
        int index = 0;
        QString error;
        const QString package = makeBookPackage(QDir(folder.path()).filePath(QStringLiteral("Batch%1.vlbooklib").arg(run)),
            1000, {}, [&index](VLItem &book) { book.setValue(QStringLiteral("title"), QStringLiteral("Book %1").arg(index++)); },
            &error);
        if (package.isEmpty())
            fail(error);
        VLDocumentController documents(defaults);
        VLDocument *document = documents.openDocument(package, &error);
        if (!document)
            fail(error);

        VLMultipleItemAddController sheet(*document, nullptr);
        sheet.clear();
        int row = -1;
        VLTableDropOperation operation = VLTableDropOperation::On;
        const double faultsBefore = pageFaults();
        drop.push_back(timed([&] {
            if (sheet.validateDrop(nullptr, dropped, row, operation) == Qt::IgnoreAction
                || !sheet.acceptDrop(nullptr, dropped, row, operation))
                fail(QStringLiteral("the sheet refused the code list"));
        }));
        dropFaults.push_back(pageFaults() - faultsBefore);
        if (sheet.tableModel()->rowCount() != count)
            fail(QStringLiteral("the sheet took %1 of %2 codes").arg(sheet.tableModel()->rowCount()).arg(count));
        dropBaseline.push_back(timed([&] {
            for (const QString &code : codes) {
                if (VLCategory::containsNonWhitespace(code) && document->codeDictionaryForRawCode(code).isEmpty())
                    fail(QStringLiteral("no code dictionary for %1").arg(code));
            }
        }));

        // The same items, entered by hand first, so that "later" meets the larger library.
        laterBaseline.push_back(timed([&] {
            QList<const VLStoredObject *> stored;
            stored.reserve(count);
            const VLMultipleAddTableModel *model = sheet.tableModel();
            for (int row = 0; row < model->rowCount(); ++row) {
                VLItem *item = document->itemFromAttributeDictionary(model->codesAt(row));
                document->managedObjectContext()->registerObject(document->itemEntityName(), item);
                stored << item;
            }
            document->mainList()->addItems(stored);
            document->updateMainCaches();
        }));
        sheet.window()->findChild<QObject *>(QStringLiteral("addNowLaterButton"))->setProperty("currentIndex", 1);
        const qsizetype before = document->mainList()->itemOids().size();
        later.push_back(timed([&] { sheet.save(); }));
        if (document->mainList()->itemOids().size() != before + count)
            fail(QStringLiteral("\"later\" did not add every row"));

        documents.closeDocument(document);
    }

    std::printf("%d codes, medians of %d runs:\n", count, runs);
    std::printf("%-34s %9.0f page faults\n", "a dropped code list", median(dropFaults));
    bool met = reportRatio("a dropped code list", drop, dropBaseline, "code dictionaries alone", 3.0);
    met = reportRatio("\"later\"", later, laterBaseline, "plain loop, one cache update", 1.5) && met;
    std::printf(met ? "every step within its goal\n" : "a step misses its goal\n");
    return met ? 0 : 1;
}
