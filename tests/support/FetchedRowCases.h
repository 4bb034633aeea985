#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <string>

#include "TestSupport.h"
#include "document/VLDocumentKind.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"

namespace VLTest {

// One looked-up row of a kind: the site that answers it, the code it was looked up by and the
// answer, a price in the currency of the answer's country and a cover picture among it. Whoever
// makes the new item (the scan window, Add Multiple Items, the item editor), it must hold the same.
struct FetchedRowCase
{
    const VLDocumentKind *kind;
    // The source in the kind's site list, and the class of the scripted site that serves it.
    QString source;
    QString className;
    QString siteType;
    QString codeKey;
    QString code;
    // An attribute of the kind's own that the answer fills.
    QString ownKey;
    QVariantMap answer;

    QStringList fetchableKeys() const { return answer.keys(); }
    // The row as a look-up leaves it: the answer, with the code under the key it was asked with.
    QVariantMap fetchedRow() const
    {
        QVariantMap row = answer;
        row.insert(QStringLiteral("original") + codeKey.left(1).toUpper() + codeKey.mid(1), code);
        return row;
    }
};

inline QByteArray fetchedCoverBytes()
{
    return pictureBytes(QSize(30, 40), QColor(200, 40, 40));
}

inline QList<FetchedRowCase> fetchedRowCases()
{
    namespace K = VLAttributeKey;
    const auto answer = [](const QString &title, const QString &ownKey, const QString &own) {
        return QVariantMap {{K::title, title}, {ownKey, own}, {K::locale, QStringLiteral("DE")}, {K::price, 12.5},
            {K::image, fetchedCoverBytes()}, {K::imageUrl, QStringLiteral("http://127.0.0.1/covers/front.png")}};
    };
    return {
        {&VLDocumentKind::book(), "Books_US_LibraryOfCongress", "VLFetcherBooksLOC", "Catalogue", K::isbn,
            "0306406152", K::publisher, answer("Harbour Lights", K::publisher, "Quay Press")},
        {&VLDocumentKind::album(), "Music_US_Amazon", "VLFetcherAlbumsAmazonUS", "Shop", K::upc, "036000291452",
            K::label, answer("Harbour Songs", K::label, "Quay Records")},
        {&VLDocumentKind::movie(), "Movies_US_Amazon", "VLFetcherMoviesAmazonUS", "Shop", K::upc, "012345678905",
            K::studio, answer("Harbour Nights", K::studio, "Quay Pictures")},
        {&VLDocumentKind::comic(), "Comics_US_GCD", "VLFetcherComicsGCD_US", "Comics", K::gcdn, "12345",
            K::publisher, answer("Harbour Comics #3", K::publisher, "Quay Comics")},
    };
}

// What a test compares of a new item made from the case's row: its attributes of the answer and
// its code, its currency and its cover, one line each (a failure shows them side by side).
inline std::string describeNewItem(const VLItem &item, const FetchedRowCase &row)
{
    namespace K = VLAttributeKey;
    QStringList lines;
    for (const QString &key : {K::title, row.ownKey, row.codeKey, K::locale, K::price})
        lines << key + QLatin1Char('=') + item.value(key).toString();
    lines << QStringLiteral("currency=") + item.priceLocale();
    const QImage cover = item.image();
    lines << QStringLiteral("cover=")
            + (cover.isNull() ? QStringLiteral("none")
                              : QStringLiteral("%1x%2 %3")
                                    .arg(cover.width())
                                    .arg(cover.height())
                                    .arg(cover.pixelColor(cover.width() / 2, cover.height() / 2).name()));
    lines << QStringLiteral("cover flag=") + QString::number(item.hasCoverImageFlag());
    return lines.join(QLatin1Char('\n')).toStdString();
}

// The lines every caller's new item of the case shows.
inline std::string expectedNewItem(const FetchedRowCase &row)
{
    namespace K = VLAttributeKey;
    return QStringList {K::title + QLatin1Char('=') + row.answer.value(K::title).toString(),
        row.ownKey + QLatin1Char('=') + row.answer.value(row.ownKey).toString(),
        row.codeKey + QLatin1Char('=') + row.code, QStringLiteral("locale=DE"), QStringLiteral("price=12.5"),
        QStringLiteral("currency=EUR"), QStringLiteral("cover=30x40 #c82828"), QStringLiteral("cover flag=1")}
        .join(QLatin1Char('\n'))
        .toStdString();
}

} // namespace VLTest
