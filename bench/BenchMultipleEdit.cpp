// How the multiple-edit state takes a large selection, next to the least the same work needs,
// measured in the same run.
//
//     bench_multiple_edit [books]      (default 10000)
//
// A book library of `books` books that share most of their values (so that filling reads every key
// of every book), all selected. Then, as medians of five runs each:
//   - filling: handleItems() over every book, against reading the same keys of every book with
//     value(key) in a plain loop (goal: at most 3 times as long);
//   - saving: one text and the keywords written into every book, against a plain setValue() loop
//     with the same values followed by the same updates of the library (goal: at most 3 times).

#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "batch/VLMultipleItemEditModel.h"
#include "model/VLAttributeKeys.h"
#include "platform/store/VLLocalTime.h"

namespace {

constexpr int runs = 5;
namespace Key = VLAttributeKey;

// The number of books the command line asks for, at least two.
int selectedBooks(int argc, char **argv)
{
    return argc > 1 ? std::max(2, QString::fromLatin1(argv[1]).toInt()) : 10000;
}

} // namespace

int main(int argc, char **argv)
{
    const int count = selectedBooks(argc, argv);
    VLLocalTime::nameSystemZoneFile();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_multiple_edit"));
    QTemporaryDir folder;
    const QDateTime obtained = QDateTime::currentDateTime().addDays(-30);
    std::unique_ptr<VLDocument> library = openBookLibrary(folder.path(), count, [&](VLItem &book, int index) {
        book.setValue(Key::title, QStringLiteral("Book %1").arg(index));
        book.setValue(Key::genre, QStringLiteral("Fiction"));
        book.setValue(Key::series, QStringLiteral("Saga"));
        book.setValue(Key::publisher, QStringLiteral("House"));
        book.setValue(Key::dateObtained, obtained.addSecs(index % 60));
        book.setValue(Key::dateObtainedBitFlag, 0);
        book.setValue(Key::rating, 3);
        book.setValue(Key::keywords, QStringList {QStringLiteral("shared"), QStringLiteral("k%1").arg(index % 50)});
        book.setValue(Key::authors, QStringList {QStringLiteral("Author"), QStringLiteral("A%1").arg(index % 100)});
    });
    QList<VLItem *> books;
    for (const QString &oid : library->mainList()->itemOids())
        books << library->itemForOid(oid);
    if (books.size() != count)
        fail(QStringLiteral("the library holds %1 of %2 books").arg(books.size()).arg(count));
    QStringList keys;
    for (const VLBatchAttributes::MultipleEditEntry &entry : library->multipleEditableAttributes())
        keys << entry.key;

    VLMultipleItemEditModel edit(*library);
    std::vector<double> fill, fillBaseline, save, saveBaseline;
    qsizetype read = 0;
    // What every book holds as the next run begins.
    QString sharedGenre = QStringLiteral("Fiction");
    for (int run = 0; run < runs; ++run) {
        fillBaseline.push_back(timed([&] {
            for (const VLItem *book : std::as_const(books)) {
                for (const QString &key : std::as_const(keys))
                    read += book->value(key).isValid() ? 1 : 0;
            }
        }));
        fill.push_back(timed([&] { edit.handleItems(books); }));
        if (edit.value(Key::genre).toString() != sharedGenre || edit.rows(Key::authors).isEmpty())
            fail(QStringLiteral("the filling missed what the books share"));

        const QString genre = QStringLiteral("Genre %1").arg(run);
        sharedGenre = genre;
        const QStringList keywords = {QStringLiteral("new%1").arg(run)};
        edit.setValue(Key::genre, genre);
        edit.setValue(Key::keywords, keywords);
        save.push_back(timed([&] {
            if (!edit.save())
                fail(QStringLiteral("the save wrote nothing"));
        }));
        if (books.first()->value(Key::genre).toString() != genre
            || !books.last()->value(Key::keywords).toStringList().contains(keywords.first()))
            fail(QStringLiteral("the save did not write every book"));

        saveBaseline.push_back(timed([&] {
            const QDateTime now = QDateTime::currentDateTimeUtc();
            for (VLItem *book : std::as_const(books)) {
                book->setValue(Key::genre, genre);
                book->setValue(Key::keywords, QStringList {QStringLiteral("shared"), keywords.first()});
                book->setValue(Key::dateModified, now);
                library->updateOid(book->oid());
            }
            library->updateSmartListsWithItems(books);
            library->updateMainCaches();
            library->updateSubCaches(0);
            library->updateChangeCount();
        }));
    }

    std::printf("%d books, %lld keys, medians of %d runs (%lld values read):\n", count, qlonglong(keys.size()), runs,
        qlonglong(read));
    bool met = reportRatio("filling", fill, fillBaseline, "value(key) loop", 3.0);
    met = reportRatio("saving a text and keywords", save, saveBaseline, "setValue loop, same updates", 3.0) && met;
    std::printf(met ? "every step within its goal\n" : "a step misses its goal\n");
    return met ? 0 : 1;
}
