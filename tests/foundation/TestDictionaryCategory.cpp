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

    QVariantList authors = copy[QStringLiteral("authors")].toList();
    QVariantMap author = authors[0].toMap();
    author[QStringLiteral("name")] = QStringLiteral("Bea");
    authors[0] = author;
    copy[QStringLiteral("authors")] = authors;
    copy[QStringLiteral("pages")] = 7;

    EXPECT_EQ(original[QStringLiteral("authors")].toList()[0].toMap()[QStringLiteral("name")], QStringLiteral("Ann"));
    EXPECT_EQ(original[QStringLiteral("pages")], 120);
}

} // namespace
