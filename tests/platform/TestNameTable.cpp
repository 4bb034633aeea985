#include <QStringList>
#include <gtest/gtest.h>

#include "platform/store/VLNameTable.h"

namespace {

// Names of the kind an entity has: many of one length, many sharing their first, middle and last
// characters, some a prefix of another.
const QStringList entityNames {"oid", "title", "genre", "source", "copies", "price", "pricePaid", "format",
    "language", "originalLanguage", "series", "notes", "rating", "ownedFlag", "usedFlag", "dateAdded",
    "dateModified", "dateObtained", "dateObtainedBitFlag", "dateUsed", "dateUsedBitFlag", "datePublished",
    "datePublishedBitFlag", "originalDatePublished", "originalDatePublishedBitFlag", "toKeywordData", "isbn",
    "lccn", "pages", "toAuthorData", "toSubjectData", "toLocale", "toPriceLocale", "toPricePaidLocale", "a", "b",
    "ab", "ba", "aXb", "aYb", "", "Zoë", "日本"};

VLNameTable tableOf(const QStringList &names)
{
    VLNameTable table;
    for (qsizetype place = 0; place < names.size(); ++place)
        table.insert(names.at(place), place);
    return table;
}

TEST(NameTable, FindsEveryNameAtItsPlace)
{
    const VLNameTable table = tableOf(entityNames);
    EXPECT_EQ(table.size(), entityNames.size());
    for (qsizetype place = 0; place < entityNames.size(); ++place)
        EXPECT_EQ(table.value(entityNames.at(place)), place) << entityNames.at(place).toStdString();
}

TEST(NameTable, AnswersMissingForANameItDoesNotHold)
{
    const VLNameTable table = tableOf(entityNames);
    // Same length and the same sampled characters as a kept name, a case apart, a prefix, a longer
    // name, a character beyond Latin-1.
    for (const char *absent : {"tXtle", "titlE", "Title", "dateUsedBitFlaG", "date", "titles", "aZb", "c", " ",
             "Zoe", "日本語"})
        EXPECT_EQ(table.value(QString::fromUtf8(absent)), -1) << absent;
    EXPECT_EQ(table.value(QStringLiteral("nothing"), 7), 7);
    EXPECT_EQ(VLNameTable().value(QStringLiteral("title")), -1);
    EXPECT_EQ(VLNameTable().value(QString()), -1);
}

TEST(NameTable, ANamePutInAgainTakesTheNewPlace)
{
    VLNameTable table = tableOf({"title", "genre", "title"});
    EXPECT_EQ(table.value(QStringLiteral("title")), 2);
    EXPECT_EQ(table.size(), 2);
    table.insert(QStringLiteral("genre"), 9);
    EXPECT_EQ(table.value(QStringLiteral("genre")), 9);
    table.clear();
    EXPECT_EQ(table.value(QStringLiteral("genre")), -1);
    EXPECT_EQ(table.size(), 0);
}

TEST(NameTable, HoldsManyNamesAlike)
{
    // A thousand names of one length that differ only where the hash does not look (the first
    // character, a third, half way and the last are the same in all).
    QStringList names;
    for (int index = 0; index < 1000; ++index) {
        const QString digits = QStringLiteral("%1").arg(index, 4, 10, QLatin1Char('0'));
        names << QStringLiteral("k") + digits.at(0) + u'x' + digits.at(1) + u'x' + digits.mid(2) + u'z';
    }
    const VLNameTable table = tableOf(names);
    for (qsizetype place = 0; place < names.size(); ++place)
        ASSERT_EQ(table.value(names.at(place)), place) << names.at(place).toStdString();
    EXPECT_EQ(table.value(QStringLiteral("kaxbxcdz")), -1);
}

} // namespace
