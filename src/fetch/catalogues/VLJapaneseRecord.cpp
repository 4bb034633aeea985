/*
 * Turns one JSON record into attribute values in a dictionary. VLJapaneseRecord::read parses the
 * bytes, takes the first element of each array through firstOf and writes it under its attribute
 * key when that key is requested. Creators, extent and date pass through helpers of their own,
 * which cut out the name, the page count or the date. A value that is absent, blank or of another
 * JSON type writes nothing, so what the dictionary already held under that key stays.
 */
#include "fetch/catalogues/VLJapaneseRecord.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "foundation/CalendarCategory.h"
#include "foundation/StringCategory.h"
#include "model/VLAttributeKeys.h"

using namespace VLCategory;

namespace {

constexpr int largestPageCount = 9999;

// Needs no checks by its callers: a missing key or a value that is not an array reads as an empty
// array, and at(0) of that is an undefined value, which in turn converts to an empty text or
// object.
QJsonValue firstOf(const QJsonObject &record, const char *key)
{
    return record.value(QLatin1String(key)).toArray().at(0);
}

// A creator's name without its last word, the role ("Natsume, Soseki 著" is "Natsume, Soseki").
QString nameOfCreator(const QString &creator)
{
    QStringList words = creator.split(u' ');
    // A creator of one word is kept whole, as it has no role to drop.
    if (words.size() >= 2)
        words.removeLast();
    return words.join(u' ');
}

// The pages of the first part of the extent that has a "p": the number it starts with.
std::optional<int> pagesOfExtent(const QString &extent)
{
    for (const QString &part : extent.split(u';')) {
        const QString trimmed = stringByTrimmingWhitespace(part);
        const qsizetype page = trimmed.indexOf(u'p');
        // The first part with a "p" settles the result: "1 v. ; 245p ; 19cm" passes over "1 v."
        // and reads 245. If that part's number is out of range, no later part is tried.
        if (page < 0)
            continue;
        const qlonglong count = integerValue(trimmed.left(page));
        if (count < 1 || count > largestPageCount)
            return std::nullopt;
        return int(count);
    }
    return std::nullopt;
}

// "2005.3" is March 2005, "2005" and "2005.3.1" the year; a year out of 1 to 9999 is none, and a
// month out of 1 to 12 leaves the year alone.
void storeDate(const QString &text, QVariantMap &dict)
{
    const QStringList parts = text.split(u'.');
    const qlonglong year = integerValue(parts.first());
    if (year < 1 || year > 9999)
        return;
    // Only a text of exactly two parts has its month read; for "2005.3.1" the month stays 0 and
    // the year branch is taken.
    const qlonglong month = parts.size() == 2 ? integerValue(parts.at(1)) : 0;
    if (month >= 1 && month <= 12) {
        dict.insert(VLAttributeKey::datePublished, dateAtMiddayWithYear(gregorianCalendar(), year, month, 15));
        // The flag records how precise the date is: 1 when year and month are known, 2 below when
        // only the year is.
        dict.insert(VLAttributeKey::datePublishedBitFlag, 1);
    } else {
        dict.insert(VLAttributeKey::datePublished, dateInMiddleOfYear(gregorianCalendar(), year));
        dict.insert(VLAttributeKey::datePublishedBitFlag, 2);
    }
}

} // namespace

void VLJapaneseRecord::read(const QByteArray &json, QVariantMap &dict, const QStringList &requested)
{
    using namespace VLAttributeKey;
    const QJsonObject record = QJsonDocument::fromJson(json).object();
    const auto store = [&](const QString &key, const QJsonValue &value) {
        const QString text = value.toString();
        if (requested.contains(key) && containsNonWhitespace(text))
            dict.insert(key, text);
    };

    store(title, firstOf(record, "title").toObject().value(QLatin1String("value")));

    if (requested.contains(authors)) {
        QStringList names;
        for (const QJsonValue &creator : record.value(QLatin1String("dc_creator")).toArray()) {
            const QString name = nameOfCreator(creator.toObject().value(QLatin1String("name")).toString());
            if (containsNonWhitespace(name))
                names.append(name);
        }
        if (!names.isEmpty())
            dict.insert(authors, names);
    }

    const QJsonObject issuer = firstOf(record, "publisher").toObject();
    store(publisher, issuer.value(QLatin1String("name")));
    store(placePublished, issuer.value(QLatin1String("location")));

    if (requested.contains(pages)) {
        if (const std::optional<int> count = pagesOfExtent(firstOf(record, "extent").toString()))
            dict.insert(pages, *count);
    }

    if (requested.contains(datePublished)) {
        QJsonValue date = firstOf(record, "date");
        // The fallback depends on the type alone: a "date" that is a text without a usable year
        // still keeps "issued" from being read.
        if (!date.isString())
            date = firstOf(record, "issued");
        if (date.isString())
            storeDate(date.toString(), dict);
    }

    store(editionNumber, firstOf(record, "edition"));
    store(volumeNumber, firstOf(record, "volume"));
}
