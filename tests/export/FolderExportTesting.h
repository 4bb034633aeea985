#pragma once

#include <QBuffer>
#include <QColor>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QStringList>

#include "LibraryPackage.h"
#include "TestSupport.h"
#include "model/VLItem.h"
#include "model/VLManagedObjectContext.h"

// Books with codes and covers of one solid colour, for the exports that write pictures.
namespace FolderExportTesting {

struct Book
{
    QString title;
    QString isbn = {};
    QString lccn = {};
    // No cover when invalid.
    QColor cover = {};
    QSize coverSize = {40, 60};
    QStringList keywords = {};
    // None when invalid; its precision as the "BitFlag" attribute keeps it (0 day, 1 month, 2 year).
    QDateTime published = {};
    int publishedPrecision = 0;
};

inline QByteArray pictureBytes(const QColor &colour, const QSize &size, const char *format = "PNG")
{
    return VLTest::pictureBytes(size, colour, format);
}

// Adds the books to the package; answers their oids in the order given.
inline QStringList addBooks(const LibraryPackage &package, const QList<Book> &books)
{
    QStringList oids;
    package.change([&](VLManagedObjectContext &context) {
        for (const Book &book : books) {
            auto *item = context.insertNewObject<VLItem>(QStringLiteral("VLBook"));
            item->setValue(QStringLiteral("title"), book.title);
            if (!book.isbn.isNull())
                item->setValue(QStringLiteral("isbn"), book.isbn);
            if (!book.lccn.isNull())
                item->setValue(QStringLiteral("lccn"), book.lccn);
            if (book.published.isValid()) {
                item->setValue(QStringLiteral("datePublished"), book.published);
                item->setValue(QStringLiteral("datePublishedBitFlag"), book.publishedPrecision);
            }
            if (!book.keywords.isEmpty())
                item->setKeywords(QVariant(book.keywords).toList());
            if (book.cover.isValid()) {
                EXPECT_TRUE(item->takeInCover(QImage(), pictureBytes(book.cover, book.coverSize)));
            }
            oids.append(item->oid());
        }
    });
    return oids;
}

// The entries of a folder, sorted; hidden ones too.
inline QStringList entries(const QString &path)
{
    QStringList names = QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

} // namespace FolderExportTesting
