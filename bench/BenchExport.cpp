// How long the exports take for a large book library, each next to a plain baseline in the same
// run:
// - the delimited-text export, against reading the same values with value(key) and writing their
//   plain text through a QTextStream;
// - the HTML pages, against writing the same escaped texts into pages of the same length with a
//   plain QTextStream;
// - the cover pictures, against decoding the same covers and encoding them with QImageWriter alone.
//   Each cover count runs in a child process of its own, so that its peak memory is its own;
// - the small-screen site of 20,000 books in 10 lists, 2,000 of them with covers, against writing
//   files of the same names and sizes with a plain QFile.
//
//     bench_export [items] [covers] [site books]     (default 100000, 2000 and 20000)
//
// Every book has one to three authors, a price in one of two currencies or none, a publication
// date held to the day, the month or the year, and notes of two lines; the columns are the title,
// the authors (spread over three columns), the price, the date and the notes.

#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

#include "BenchChild.h"
#include "BenchSupport.h"
#include "BenchTiming.h"
#include "document/VLDocument.h"
#include "export/VLExportCoverImagesController.h"
#include "export/VLExportToHTMLiPhoneController.h"
#include "export/writers/VLDelimitedTextWriter.h"
#include "export/writers/VLExportFolder.h"
#include "export/writers/VLHTMLPageWriter.h"
#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "platform/store/VLLocalTime.h"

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

// The HTML columns: their template keys and the key paths of the baseline.
constexpr int htmlPerPage = 100;
const QStringList htmlKeys
    = {QStringLiteral("title"), QStringLiteral("authors"), QStringLiteral("price"), QStringLiteral("notes")};
const QStringList htmlKeypaths
    = {K::title, QStringLiteral("authorsWithTypes"), QStringLiteral("priceString"), K::notes};

QVariantMap htmlTemplate()
{
    QVariantList columns;
    for (const QString &key : htmlKeys) {
        QVariantMap column {{VLHTMLPageWriter::columnKeyKey, key}, {VLHTMLPageWriter::headerKey, key}};
        if (key == QLatin1String("authors"))
            column.insert(VLHTMLPageWriter::multipleItemSeparatorKey, QStringLiteral(", "));
        columns.append(column);
    }
    return {{VLHTMLPageWriter::numberPerPageKey, htmlPerPage}, {VLHTMLPageWriter::alternateRowColorsKey, 1},
        {VLHTMLPageWriter::columnsKey, columns}};
}

qint64 htmlExport(const VLDocument &document, const QStringList &oids, const QString &destination)
{
    QDir(destination).removeRecursively();
    VLExportFolder folder(destination);
    VLHTMLPageWriter(document, htmlTemplate()).write(oids, folder);
    if (!folder.commit())
        fail(QStringLiteral("the HTML export failed: %1").arg(folder.error()));
    return QDir(destination).count();
}

// The baseline: the same values escaped into rows, a page written with a plain stream every
// htmlPerPage rows.
qint64 plainPages(const VLDocument &document, const QStringList &oids, const QString &destination)
{
    QDir(destination).removeRecursively();
    QDir().mkpath(destination);
    int page = 0;
    QString text;
    auto writePage = [&] {
        QFile file(QDir(destination).filePath(QStringLiteral("page%1.html").arg(++page)));
        if (!file.open(QIODevice::WriteOnly))
            fail(QStringLiteral("cannot write %1").arg(file.fileName()));
        file.write(text.toUtf8());
        text.clear();
    };
    QTextStream stream(&text);
    for (qsizetype index = 0; index < oids.size(); ++index) {
        const VLItem *item = document.itemForOid(oids.at(index));
        stream << "<tr><td>";
        for (const QString &keypath : htmlKeypaths) {
            const QVariant value = item->value(keypath);
            QStringList texts
                = value.typeId() == QMetaType::QString ? QStringList {value.toString()} : value.toStringList();
            for (QString &part : texts)
                part = VLCategory::htmlString(part);
            stream << texts.join(QStringLiteral(", ")) << "</td><td>";
        }
        stream << "</td></tr>\n";
        if ((index + 1) % htmlPerPage == 0) {
            stream.flush();
            writePage();
        }
    }
    stream.flush();
    if (!text.isEmpty())
        writePage();
    return QDir(destination).count();
}

QByteArray coverBytes(int index)
{
    QImage picture(QSize(240, 360), QImage::Format_RGB32);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 240, 360);
    gradient.setColorAt(0, QColor::fromHsv(index * 7 % 360, 200, 220));
    gradient.setColorAt(1, QColor::fromHsv(index * 13 % 360, 120, 60));
    painter.fillRect(picture.rect(), gradient);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect(), Qt::AlignCenter, QStringLiteral("Cover %1").arg(index));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

std::unique_ptr<VLDocument> makeCoverLibrary(const QString &folder, int covers)
{
    return openBookLibrary(folder, covers, [](VLItem &book, int index) {
        book.setValue(K::title, QStringLiteral("Book %1").arg(index));
        book.setValue(QStringLiteral("isbn"), QStringLiteral("978%1").arg(index, 10, 10, QLatin1Char('0')));
        if (!book.takeInCover(QImage(), coverBytes(index)))
            fail(QStringLiteral("cannot take in cover %1").arg(index));
    });
}

// One cover case in a child of its own, over the library the parent made.
ChildResult coverCase(VLDocument &library, const QString &folderPath, bool baseline)
{
    return inChild([&library, folderPath, baseline] {
        const QStringList oids = library.mainList()->itemOids();
        const QString destination
            = QDir(folderPath).filePath(baseline ? QStringLiteral("Plain") : QStringLiteral("Covers"));
        // The library is made; the peak is measured from here.
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        reset.close();
        ChildResult result;
        result.residentMegabytes = statusMegabytes("VmRSS:");
        Stopwatch watch;
        if (baseline) {
            QDir().mkpath(destination);
            for (const QString &oid : oids) {
                const QImage image = QImage::fromData(library.itemForOid(oid)->largestImageAvailableUncached());
                QImageWriter writer(QDir(destination).filePath(oid.section(QLatin1Char('/'), -1) + ".png"), "png");
                result.count += writer.write(image) ? 1 : 0;
            }
        } else {
            VLExportCoverImagesController kind(library);
            kind.formatPopUpButton()->setCurrentIndex(2);
            kind.setOids(oids);
            QString error;
            if (!kind.exportToFile(destination, &error))
                fail(QStringLiteral("the cover export failed: %1").arg(error));
            result.count = QDir(destination).count();
        }
        result.seconds = watch.seconds();
        result.processorSeconds = watch.processor();
        return result;
    });
}

// The site's library: every tenth book has a cover, each of the ten lists holds a tenth of the
// books.
constexpr int siteListCount = 10;

std::unique_ptr<VLDocument> makeSiteLibrary(const QString &folder, int books)
{
    auto document = openBookLibrary(folder, books, [](VLItem &book, int index) {
        book.setValue(K::title, QStringLiteral("Book number %1 & part %2").arg(index).arg(index % 7));
        QStringList authors;
        for (int author = 0; author <= index % 3; ++author)
            authors << QStringLiteral("Author %1").arg((index + author * 37) % 2000);
        book.setValue(K::authors, authors);
        book.setValue(QStringLiteral("pages"), 100 + index % 500);
        book.setValue(K::notes, QStringLiteral("Notes of book %1 <with> a \"quoted\" word").arg(index));
        if (index % 10 == 0 && !book.takeInCover(QImage(), coverBytes(index)))
            fail(QStringLiteral("cannot take in cover %1").arg(index));
    });
    const QStringList oids = document->mainList()->itemOids();
    QList<VLList *> lists;
    for (int number = 0; number < siteListCount; ++number) {
        VLList *list = VLList::createInManagedObjectContext(*document->managedObjectContext(), number);
        list->setValue(VLList::nameKey, QStringLiteral("List %1").arg(number));
        QStringList members;
        for (qsizetype index = number; index < oids.size(); index += siteListCount)
            members << oids.at(index);
        list->setItemOids(members);
        lists << list;
    }
    document->setItemLists(lists);
    return document;
}

qint64 siteExport(VLDocument &document, const QString &destination)
{
    QDir(destination).removeRecursively();
    VLExportToHTMLiPhoneController kind(document);
    QString error;
    if (!kind.exportToFile(destination, &error))
        fail(QStringLiteral("the site export failed: %1").arg(error));
    return QDir(destination).count();
}

// Every file of the folder, by its path inside it, with its size.
QList<std::pair<QString, qint64>> filesOf(const QString &folder)
{
    QList<std::pair<QString, qint64>> files;
    const QDir root(folder);
    for (const QString &sub : {QString(), QStringLiteral("items"), QStringLiteral("images")}) {
        for (const QFileInfo &file : QDir(root.filePath(sub)).entryInfoList(QDir::Files))
            files.append({root.relativeFilePath(file.filePath()), file.size()});
    }
    return files;
}

// The baseline: the same files, of the same sizes, written with a plain QFile.
qint64 plainFiles(const QList<std::pair<QString, qint64>> &files, const QString &destination)
{
    QDir(destination).removeRecursively();
    const QDir root(destination);
    for (const QString &sub : {QStringLiteral("items"), QStringLiteral("images")})
        root.mkpath(sub);
    for (const auto &[name, size] : files) {
        QFile file(root.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(size, 'x')) != size)
            fail(QStringLiteral("cannot write %1").arg(file.fileName()));
    }
    return root.count();
}

} // namespace

int main(int argc, char **argv)
{
    // The process starts as the application does.
    VLLocalTime::nameSystemZoneFile();
    // The cover kind's options view is made with the kind; nothing is shown.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const int items = argc > 1 ? std::max(1000, QString::fromLocal8Bit(argv[1]).toInt()) : 100000;
    const int covers = argc > 2 ? std::max(100, QString::fromLocal8Bit(argv[2]).toInt()) : 2000;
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

    const QString pages = QDir(folder.path()).filePath(QStringLiteral("pages"));
    qint64 files = 0;
    const double plainHtml = fastestMilliseconds([&] { files = plainPages(*library, oids, pages); }, 3);
    const double html = fastestMilliseconds([&] { files = htmlExport(*library, oids, pages); }, 3);
    QDir(pages).removeRecursively();
    std::printf("\nHTML pages of %d books, %d to a page, %lld entries written\n", items, htmlPerPage,
        static_cast<long long>(files));
    std::printf("baseline: escaped texts into pages, plain stream %9.1f ms\n", plainHtml);
    std::printf(
        "HTML export                                    %9.1f ms  ratio %.2f (goal <= 2)\n", html, html / plainHtml);

    std::printf("\ncovers as PNG (each case in a child process; peak is the rise of resident memory over the run)\n");
    for (const int count : {covers / 4, covers}) {
        QTemporaryDir coverFolder;
        const auto coverLibrary = makeCoverLibrary(coverFolder.path(), count);
        const ChildResult plain = coverCase(*coverLibrary, coverFolder.path(), true);
        const ChildResult exported = coverCase(*coverLibrary, coverFolder.path(), false);
        std::printf("%5d covers  baseline QImageWriter %8.1f ms (cpu %8.1f)  peak %6.1f MB\n", count,
            plain.seconds * 1000, plain.processorSeconds * 1000, plain.peakMegabytes - plain.residentMegabytes);
        std::printf("%5d covers  cover export          %8.1f ms (cpu %8.1f)  peak %6.1f MB  ratio %.2f (goal <= 1.3)"
                    "  files %lld\n",
            count, exported.seconds * 1000, exported.processorSeconds * 1000,
            exported.peakMegabytes - exported.residentMegabytes, exported.seconds / plain.seconds,
            static_cast<long long>(exported.count));
    }

    const int siteBooks = argc > 3 ? std::max(1000, QString::fromLocal8Bit(argv[3]).toInt()) : 20000;
    QTemporaryDir siteFolder;
    const auto siteLibrary = makeSiteLibrary(siteFolder.path(), siteBooks);
    const QString site = QDir(siteFolder.path()).filePath(QStringLiteral("site"));
    siteExport(*siteLibrary, site);
    const QList<std::pair<QString, qint64>> siteFiles = filesOf(site);
    const QString plainSite = QDir(siteFolder.path()).filePath(QStringLiteral("plain"));
    const double plainSiteTime = fastestMilliseconds([&] { plainFiles(siteFiles, plainSite); }, 3);
    const double siteTime = fastestMilliseconds([&] { siteExport(*siteLibrary, site); }, 3);
    std::printf("\nsmall-screen site of %d books in %d lists, %d with covers, %lld files\n", siteBooks, siteListCount,
        siteBooks / 10, static_cast<long long>(siteFiles.size()));
    std::printf("baseline: the same files and sizes, plain QFile %9.1f ms\n", plainSiteTime);
    std::printf("site export                                    %9.1f ms  ratio %.2f (goal <= 2)\n", siteTime,
        siteTime / plainSiteTime);
    return 0;
}
