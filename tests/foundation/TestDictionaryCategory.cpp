/*
 * Checks two helpers for maps with string keys: a deep copy and a comparison of keys. The copy
 * must equal the original and then be free to change, nested lists and maps included, while the
 * original stays the same. The comparison is held against QString's own order, on which the sorted
 * map relies.
 */
#include <QVariant>
#include <gtest/gtest.h>

#include "foundation/DictionaryCategory.h"

namespace {

TEST(DictionaryCategory, DeepMutableCopyCopiesNestedValues)
{
    const QVariantMap original {
        {QStringLiteral("authors"), QVariantList {QVariantMap {{QStringLiteral("name"), QStringLiteral("Ann")}}}},
        {QStringLiteral("pages"), 120},
    };
    QVariantMap copy = VLCategory::deepMutableCopy(original);
    ASSERT_EQ(copy, original);

    // toList and toMap hand out separate values, so the edited author has to be put back level by
    // level; otherwise the copy would never change and the checks below would prove nothing.
    QVariantList authors = copy[QStringLiteral("authors")].toList();
    QVariantMap author = authors[0].toMap();
    author[QStringLiteral("name")] = QStringLiteral("Bea");
    authors[0] = author;
    copy[QStringLiteral("authors")] = authors;
    copy[QStringLiteral("pages")] = 7;

    EXPECT_EQ(original[QStringLiteral("authors")].toList()[0].toMap()[QStringLiteral("name")], QStringLiteral("Ann"));
    EXPECT_EQ(original[QStringLiteral("pages")], 120);
}

TEST(DictionaryCategory, KeysCompareAsTheDictionaryOrdersThem)
{
    // Told apart by the first letter or by the whole comparison, the order is the one the
    // dictionary keeps: by UTF-16 code units, a prefix first.
    const struct
    {
        const char16_t *left;
        const char16_t *right;
    } cases[] = {
        {u"authors", u"title"},
        {u"pages", u"publisher"},
        {u"title", u"titles"},
        {u"title", u"title"},
        {u"", u"title"},
        {u"", u""},
        {u"Title", u"title"},
        {u"\u00e9dition", u"zone"},
        {u"\u00e9dition", u"\u00e9diteur"},
        {u"\U0001F4D6book", u"\uFFFDbook"},
    };
    // A comparison promises a sign and not a size, so results are reduced to -1, 0 or 1 first.
    const auto sign = [](int value) { return (value > 0) - (value < 0); };
    for (const auto &test : cases) {
        const QString left = QString::fromUtf16(test.left);
        const QString right = QString::fromUtf16(test.right);
        EXPECT_EQ(sign(VLCategory::compareKeys(left, right)), sign(left.compare(right)))
            << left.toStdString() << " " << right.toStdString();
        EXPECT_EQ(sign(VLCategory::compareKeys(right, left)), sign(right.compare(left)))
            << left.toStdString() << " " << right.toStdString();
        EXPECT_EQ(VLCategory::compareKeys(left, right) < 0, left < right) << left.toStdString();
    }
}

} // namespace
