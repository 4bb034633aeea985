// How long the delimited-text export takes for a large book library, next to reading the same
// values with value(key) and writing their plain text through a QTextStream in the same run.
//
//     bench_export [items]      (default 100000)
//
// Every book has one to three authors, a price in one of two currencies or none, a publication
// date held to the day, the month or the year, and notes of two lines; the columns are the title,
// the authors (spread over three columns), the price, the date and the notes.

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "BenchSupport.h"
#include "BenchTiming.h"
#include "document/VLDocument.h"
#include "export/writers/VLDelimitedTextWriter.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "model/VLList.h"

namespace {

namespace K = VLAttributeKey;

const QStringList columns = {K::title, K::authors, K::price, K::datePublished, K::notes};

std::unique_ptr<VLDocument> makeLibrary(const QString &folder, int items)
{
    return openBookLibrary(folder, items, [](VLItem &book, int index) {
        book.setValue(K::title, QStringLiteral("Book number %1, part %2").arg(index).arg(index % 7));
        QStringList authors;
        for (int author = 0; author <= index % 3; ++author)
            authors << QStringLiteral("Author %1").arg((index + author * 37) % 2000);
        book.setValue(K::authors, authors);
        if (index % 5 != 0) {
            book.setValue(K::price, 5.0 + index % 40 + 0.25 * (index % 4));
            book.setPriceLocale(index % 2 ? QStringLiteral("EUR") : QStringLiteral("USD"));
        }
        book.setValue(
            K::datePublished, QDateTime(QDate(1900 + index % 120, 1 + index % 12, 1 + index % 28), QTime(12, 0)));
        book.setValue(QStringLiteral("datePublishedBitFlag"), index % 3);
        book.setValue(K::notes, QStringLiteral("First line of the notes of book %1\nand a \"second\" line").arg(index));
    });
}

// The baseline: the same values read by key, their plain text written, tab between, line after.
QString plainText(const VLDocument &document, const QStringList &oids)
{
    QString text;
    QTextStream stream(&text);
    for (const QString &oid : oids) {
        const VLItem *item = document.itemForOid(oid);
        for (const QString &key : columns) {
            const QVariant value = item->value(key);
            stream << (value.typeId() == QMetaType::QStringList ? value.toStringList().join(QLatin1Char('\t'))
                                                                : value.toString())
                   << '\t';
        }
        stream << '\n';
    }
    stream.flush();
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const int items = argc > 1 ? std::max(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    QTemporaryDir folder;
    const auto library = makeLibrary(folder.path(), items);
    const QStringList oids = library->mainList()->itemOids();

    VLDelimitedTextWriter::Options options;
    options.attributesToExport = columns;
    qsizetype written = 0;
    const double baseline = fastestMilliseconds([&] { written += plainText(*library, oids).size(); }, 3);
    const double exported = fastestMilliseconds(
        [&] { written += VLDelimitedTextWriter::exportString(*library, oids, options).size(); }, 3);

    std::printf("library of %d books, %lld columns, %lld characters written\n", items,
        static_cast<long long>(columns.size()), static_cast<long long>(written));
    std::printf("baseline: value(key) and a plain QTextStream   %9.1f ms\n", baseline);
    std::printf("delimited-text export                          %9.1f ms  ratio %.2f (goal <= 3)\n", exported,
        exported / baseline);
    return 0;
}
