/*
 * Checks that a merged key table answers look-ups with the right entry and rule, and gives null
 * for strings it does not hold. One table mixes plain keys, a price key and a converted key;
 * another is built from an empty list.
 */
#include <gtest/gtest.h>

#include "model/VLMergedKeys.h"

namespace {

QVariant doubled(const QVariant &value)
{
    return value.toInt() * 2;
}

TEST(MergedKeys, EachKeyIsFoundWithItsRuleAndNoOtherIs)
{
    // Keys of one length side by side ("pages", "price", "title"), of lengths no key has, and a
    // key named under two rules.
    const VLMergedKeys keys({"title", "pages", "series", "isbn", "originalDatePublishedBitFlag", "count"}, "price",
        {{"count", "countTwice", &doubled}});
    // The misses lie close to the keys: "paget" has the length of "pages", "Title" differs in case
    // alone, "titles" is one letter longer. "count" stands in the plain list too, yet its
    // conversion is expected to win.
    const struct
    {
        const char *key;
        bool found;
        // Left as {} for absent keys, where the loop goes on before reading it.
        VLMergedKeys::Rule rule;
    } cases[] = {
        {"title", true, VLMergedKeys::Rule::Plain},
        {"pages", true, VLMergedKeys::Rule::Plain},
        {"series", true, VLMergedKeys::Rule::Plain},
        {"isbn", true, VLMergedKeys::Rule::Plain},
        {"originalDatePublishedBitFlag", true, VLMergedKeys::Rule::Plain},
        {"price", true, VLMergedKeys::Rule::Price},
        {"count", true, VLMergedKeys::Rule::Converted},
        {"", false, {}},
        {"p", false, {}},
        {"paget", false, {}},
        {"Title", false, {}},
        {"titles", false, {}},
        {"order", false, {}},
        {"originalIsbn", false, {}},
        {"originalDatePublishedBitFlags", false, {}},
    };
    for (const auto &test : cases) {
        const QString key = QString::fromLatin1(test.key);
        const VLMergedKeys::Entry *entry = keys.find(key);
        ASSERT_EQ(entry != nullptr, test.found) << test.key;
        if (!entry)
            continue;
        EXPECT_EQ(entry->key, key) << test.key;
        EXPECT_EQ(entry->rule, test.rule) << test.key;
    }
    const VLMergedKeys::Entry *count = keys.find(u"count");
    ASSERT_NE(count, nullptr);
    EXPECT_EQ(count->destinationKey, QStringLiteral("countTwice"));
    EXPECT_EQ(count->convert(21), QVariant(42));
}

TEST(MergedKeys, NoKeysFindNothing)
{
    const VLMergedKeys keys({});
    EXPECT_EQ(keys.find(u""), nullptr);
    EXPECT_EQ(keys.find(u"title"), nullptr);
}

} // namespace
