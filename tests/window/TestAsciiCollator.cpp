/*
 * Checks that byte keys built for ASCII texts sort exactly as a case-insensitive QCollator sorts
 * the same texts. A mixed list of fixed and pseudo-random texts is turned into keys under several
 * locales, and the signs of both comparisons must agree for each pair. A locale whose collator
 * reports itself unusable is skipped, except US English, which has to be usable. A second test
 * covers texts outside ASCII, for which no key may be made.
 */
#include <QCollator>
#include <QLocale>
#include <gtest/gtest.h>
#include <random>

#include "window/VLAsciiCollator.h"

namespace {

QCollator caseInsensitive(const QLocale &locale)
{
    QCollator collator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

int sign(int value)
{
    return value < 0 ? -1 : (value > 0 ? 1 : 0);
}

// Texts the way titles and names come: words, capitals, digits, punctuation, spaces, and a few
// characters that are not letters at all.
QStringList sampleTexts()
{
    // The control character and the "a" after it are separate literals because a hex escape takes
    // in as many hex digits as follow: "\x01a" would be read as one character.
    QStringList texts {"", " ", "a", "A", "ab", "a b", "a-b", "a.b", "ab ", "The End", "the end", "10", "9", "1.5",
        "#1", "(a)", "[a]", "a_b", "a'b", "O'Brien", "OBrien", "co-op", "coop", "Co op", "x\ty", "x\ny", "~", "`", "^",
        "zz", "zZ", "Zz",
        "\x01"
        "a",
        "a\x7f", "@home", "ch", "cz", "ll", "lz", "dzs", "cs", "aa", "ae"};
    // The fixed seed gives the same 400 texts on each run, so a failing pair can be reproduced.
    std::mt19937 random(11);
    const QString alphabet = QStringLiteral("abcdeABCDE  -.,'0123!?&z");
    for (int index = 0; index < 400; ++index) {
        QString text;
        // Lengths run from 0 to 6, so empty texts and duplicates turn up too and must compare as
        // equal.
        const int length = int(random() % 7);
        for (int unit = 0; unit < length; ++unit)
            text += alphabet.at(qsizetype(random() % alphabet.size()));
        texts.append(text);
    }
    return texts;
}

// Wherever the plain keys are used, they order every pair of texts as the collator does; for
// languages that join letters (Czech "ch", Hungarian "cs") they are either right or not used.
TEST(AsciiCollator, KeysOrderTextsAsTheCollatorDoes)
{
    const QLocale locales[] = {QLocale(QLocale::English, QLocale::UnitedStates), QLocale(QLocale::German),
        QLocale(QLocale::French), QLocale(QLocale::Czech), QLocale(QLocale::Hungarian), QLocale(QLocale::Danish),
        QLocale(QLocale::Swedish), QLocale(QLocale::Spanish)};
    const QStringList texts = sampleTexts();
    for (const QLocale &locale : locales) {
        SCOPED_TRACE(locale.name().toStdString());
        const QCollator collator = caseInsensitive(locale);
        const VLAsciiCollator ascii(collator);
        // Without this the test would pass by skipping all locales.
        if (locale.language() == QLocale::English) {
            EXPECT_TRUE(ascii.isUsable());
        }
        if (!ascii.isUsable())
            continue;
        std::vector<QByteArray> keys;
        for (const QString &text : texts) {
            QByteArray key;
            ASSERT_TRUE(ascii.appendKey(text, key));
            keys.push_back(key);
        }
        for (qsizetype a = 0; a < texts.size(); ++a) {
            for (qsizetype b = 0; b < texts.size(); ++b) {
                // Only the signs are compared, since the two compare calls may return different
                // magnitudes for the same order.
                const int expected = sign(collator.sortKey(texts.at(a)).compare(collator.sortKey(texts.at(b))));
                const int got = sign(keys[std::size_t(a)].compare(keys[std::size_t(b)]));
                ASSERT_EQ(got, expected) << texts.at(a).toStdString() << " / " << texts.at(b).toStdString();
            }
        }
    }
}

TEST(AsciiCollator, TextsBeyondAsciiHaveNoKey)
{
    const VLAsciiCollator ascii(caseInsensitive(QLocale(QLocale::English, QLocale::UnitedStates)));
    // The existing content shows that a key is added behind what the array holds, also after two
    // refused calls.
    QByteArray key("kept");
    EXPECT_FALSE(ascii.appendKey(QStringLiteral("Éclair"), key));
    EXPECT_FALSE(ascii.appendKey(QStringLiteral("東京"), key));
    EXPECT_TRUE(ascii.appendKey(QStringLiteral("Eclair"), key));
    EXPECT_TRUE(key.startsWith("kept"));
}

} // namespace
