/*
 * Tests how a look is read from a map of strings, how its gray level decides whether it is dark,
 * and how the default look follows the application's palette. The loaded looks, the palette and
 * the notification centre are shared by the whole process, so tests that load looks of their own
 * load the resource looks again at the end. The palette tests do this through the LookChange
 * fixture, which also counts the notifications posted. One further test measures the contrast of
 * the colours in the resource itself.
 */
#include <QApplication>
#include <QColor>
#include <QPalette>
#include <cmath>
#include <gtest/gtest.h>

#include "foundation/VLLook.h"
#include "platform/VLBundle.h"
#include "platform/VLNotificationCenter.h"

namespace {

QVariant resourceLooks()
{
    return VLBundle::propertyListForResource(QStringLiteral("looks"));
}

// The title is the key in capitals, so a test can tell the two apart. Label and text colours are
// left out; a test that needs them inserts them.
QVariantMap lookEntry(const QString &key, const QString &background1, const QString &background2)
{
    return {
        {QStringLiteral("key"), key},
        {QStringLiteral("title"), key.toUpper()},
        {QStringLiteral("detailBackgroundColor1"), background1},
        {QStringLiteral("detailBackgroundColor2"), background2},
    };
}

TEST(Look, ColorFromString)
{
    struct Case
    {
        QString text;
        double red, green, blue, alpha;
    };
    // Colour parts are divided by 255 and held between 0 and 1: 300 gives 1, -5 gives 0 and 127.5
    // gives 0.5. Alpha is held to the same range without the division, so 2 and even 1e400, too
    // large for a double, give 1. Spaces around a number are accepted. Text without exactly four
    // parts gives opaque black.
    const Case cases[] = {
        {QStringLiteral("255:0:0:1"), 1, 0, 0, 1},
        {QStringLiteral("300:-5:127.5:2"), 1, 0, 0.5, 1},
        {QStringLiteral("255:255:255:1"), 1, 1, 1, 1},
        {QStringLiteral("0:0:0:0.5"), 0, 0, 0, 0.5},
        {QStringLiteral("51 : 102:153:1e400"), 0.2, 0.4, 0.6, 1},
        {QStringLiteral("255:0:0"), 0, 0, 0, 1},
        {QStringLiteral("255:0:0:1:0"), 0, 0, 0, 1},
        {QStringLiteral(""), 0, 0, 0, 1},
        {QString(), 0, 0, 0, 1},
        {QStringLiteral("red:green:blue:1"), 0, 0, 0, 1},
    };
    for (const Case &c : cases) {
        const QColor color = VLLook::colorFromString(c.text);
        const std::string label = c.text.toStdString();
        // QColor keeps integer channels of 16 bits, in steps of about 0.000015, so the values are
        // close but not exact.
        EXPECT_NEAR(color.redF(), c.red, 1e-4) << label;
        EXPECT_NEAR(color.greenF(), c.green, 1e-4) << label;
        EXPECT_NEAR(color.blueF(), c.blue, 1e-4) << label;
        EXPECT_NEAR(color.alphaF(), c.alpha, 1e-4) << label;
    }
}

TEST(Look, GrayLevelAndDarkness)
{
    const QString white = QStringLiteral("255:255:255:1");
    const QString black = QStringLiteral("0:0:0:1");
    struct Case
    {
        QString background1, background2;
        double grayLevel;
        bool dark;
    };
    // The level is the mean of red, green and blue over both backgrounds, with alpha ignored.
    // White and black give (1 + 0) / 2 = 0.5, which is not yet dark; full red and full green give
    // (1/3 + 1/3) / 2 = 1/3, which is. "broken" counts as black.
    const Case cases[] = {
        {white, white, 1.0, false},
        {black, black, 0.0, true},
        {white, black, 0.5, false},
        {white, QStringLiteral("broken"), 0.5, false},
        {QStringLiteral("255:0:0:0"), QStringLiteral("0:255:0:0.1"), 1.0 / 3.0, true},
    };
    for (const Case &c : cases) {
        const VLLook look(lookEntry(QStringLiteral("x"), c.background1, c.background2));
        // The tolerance can be this small because the channels used here are exactly 0 or 1.
        EXPECT_NEAR(look.backgroundGrayLevel(), c.grayLevel, 1e-9) << c.background1.toStdString();
        EXPECT_EQ(look.isDark(), c.dark) << c.background1.toStdString();
    }
}

TEST(Look, EntryGivesKeyTitleAndColours)
{
    QVariantMap entry = lookEntry(QStringLiteral("light"), QStringLiteral("1:2:3:1"), QStringLiteral("4:5:6:1"));
    entry.insert(QStringLiteral("labelActiveColor"), QStringLiteral("255:0:0:1"));
    entry.insert(QStringLiteral("labelPassiveColor"), QStringLiteral("0:255:0:1"));
    entry.insert(QStringLiteral("textColor"), QStringLiteral("0:0:255:1"));
    const VLLook look(entry);
    EXPECT_EQ(look.key(), QStringLiteral("light"));
    EXPECT_EQ(look.title(), QStringLiteral("LIGHT"));
    // Comparing colours includes alpha, so the fourth part, 1, must have given an opaque colour.
    EXPECT_EQ(look.detailBackgroundColor1(), QColor(1, 2, 3));
    EXPECT_EQ(look.detailBackgroundColor2(), QColor(4, 5, 6));
    EXPECT_EQ(look.labelActiveColor(), QColor(Qt::red));
    EXPECT_EQ(look.labelPassiveColor(), QColor(Qt::green));
    EXPECT_EQ(look.textColor(), QColor(Qt::blue));
}

// Relative luminance and contrast ratio as accessibility guidelines define them.
double luminance(const QColor &color)
{
    // Undoes the sRGB encoding of a channel: a straight line near black and a power curve above
    // it.
    const auto linear = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    // The weights add up to 1, so white has luminance 1 and black 0.
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

double contrast(const QColor &foreground, const QColor &background)
{
    // A translucent foreground is first mixed with its background, because the mixture is what the
    // eye sees: black at alpha 0.5 on white counts as mid gray. The background is taken as opaque.
    const double alpha = foreground.alphaF();
    const QColor seen = QColor::fromRgbF(alpha * foreground.redF() + (1 - alpha) * background.redF(),
        alpha * foreground.greenF() + (1 - alpha) * background.greenF(),
        alpha * foreground.blueF() + (1 - alpha) * background.blueF());
    // Sorting the two makes the ratio at least 1 whichever is lighter. Black and white give 1.05 /
    // 0.05 = 21, the largest possible.
    const double lighter = std::max(luminance(seen), luminance(background));
    const double darker = std::min(luminance(seen), luminance(background));
    return (lighter + 0.05) / (darker + 0.05);
}

TEST(Look, ResourceLooksReadWellOnTheirBackgrounds)
{
    const QVariantList entries = resourceLooks().toList();
    ASSERT_EQ(entries.size(), 2);
    for (const QVariant &entry : entries) {
        const QVariantMap fields = entry.toMap();
        // The raw strings are checked first because a malformed colour is read as black without
        // any error and could still pass the contrast checks below.
        for (const char *name :
            {"detailBackgroundColor1", "detailBackgroundColor2", "labelActiveColor", "labelPassiveColor", "textColor"})
            EXPECT_EQ(fields.value(QLatin1String(name)).toString().split(QLatin1Char(':')).size(), 4) << name;

        const VLLook look(fields);
        // The key and the colours have to agree: the look named "dark" must be dark and the other
        // one must not.
        EXPECT_EQ(look.isDark(), look.key() == QLatin1String("dark")) << look.key().toStdString();
        EXPECT_FALSE(look.title().isEmpty());
        for (const QColor &background : {look.detailBackgroundColor1(), look.detailBackgroundColor2()}) {
            // Text must reach 7 and active labels 4.5 on both backgrounds. Passive labels are
            // meant to be fainter than active ones, yet must keep at least 2.
            EXPECT_GE(contrast(look.textColor(), background), 7.0) << look.key().toStdString();
            EXPECT_GE(contrast(look.labelActiveColor(), background), 4.5) << look.key().toStdString();
            const double passive = contrast(look.labelPassiveColor(), background);
            EXPECT_GE(passive, 2.0) << look.key().toStdString();
            EXPECT_LT(passive, contrast(look.labelActiveColor(), background)) << look.key().toStdString();
        }
    }
}

TEST(Look, LaterEntryOfTheSameKeyWinsAndBadEntriesAreLeftOut)
{
    // The first "light" is black and the last is white, so a gray level of 1.0 shows that the
    // later one replaced it. The string between them must not stop the loading.
    VLLook::loadLooks(QVariantList {
        lookEntry(QStringLiteral("light"), QStringLiteral("0:0:0:1"), QStringLiteral("0:0:0:1")),
        QStringLiteral("not a look"),
        lookEntry(QStringLiteral("light"), QStringLiteral("255:255:255:1"), QStringLiteral("255:255:255:1")),
    });
    ASSERT_TRUE(VLLook::defaultLook());
    EXPECT_EQ(VLLook::defaultLook()->backgroundGrayLevel(), 1.0);

    // An invalid value, a value of the wrong type and an empty list each leave no default look,
    // not the previous one.
    for (const QVariant &broken : {QVariant(), QVariant(QStringLiteral("looks")), QVariant(QVariantList {})}) {
        VLLook::loadLooks(broken);
        EXPECT_FALSE(VLLook::defaultLook());
    }
    // The looks outlive this test, so they are put back for those that follow.
    VLLook::loadLooks(resourceLooks());
}

// Starts each test from a light palette and the resource looks, counts the notifications posted,
// and restores the palette and the looks afterwards.
class LookChange : public ::testing::Test
{
protected:
    // The palette is set before the looks are loaded, because loading picks the look that fits the
    // present palette. The observer is added last, so nothing posted during the setup is counted.
    void SetUp() override
    {
        savedPalette = QApplication::palette();
        QApplication::setPalette(lightPalette());
        VLLook::loadLooks(resourceLooks());
        // A fatal failure in SetUp keeps the test body from running without a look.
        ASSERT_TRUE(VLLook::defaultLook());
        VLNotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(VLLookChangedNotification), &observer, [this](const VLNotification &notification) {
                // The notification carries no data; whoever receives it asks VLLook for the new
                // default.
                EXPECT_FALSE(notification.object.isValid());
                EXPECT_TRUE(notification.userInfo.isEmpty());
                ++posts;
            });
    }

    void TearDown() override
    {
        // Removed first, so that restoring the palette is not counted and the callback, which
        // holds a pointer to this fixture, cannot be called after the fixture is gone.
        VLNotificationCenter::defaultCenter().removeObserver(&observer);
        QApplication::setPalette(savedPalette);
        VLLook::loadLooks(resourceLooks());
    }

    // QPalette derives its other colours from the one given, so a single gray makes the whole
    // palette light (236) or dark (40).
    static QPalette lightPalette() { return QPalette(QColor(236, 236, 236)); }
    static QPalette darkPalette(int gray = 40) { return QPalette(QColor(gray, gray, gray)); }

    // Without a default look this gives a null string, so a comparison fails instead of the test
    // crashing.
    QString currentKey() const
    {
        const std::shared_ptr<VLLook> look = VLLook::defaultLook();
        return look ? look->key() : QString();
    }

    QPalette savedPalette;
    QObject observer;
    int posts = 0;
};

TEST_F(LookChange, OneNotificationPerRealChangeOfThePalette)
{
    EXPECT_EQ(currentKey(), QStringLiteral("light"));

    // Setting the palette is enough: the change is posted before setPalette returns, without a
    // call to updateDefaultLook or a running event loop.
    QApplication::setPalette(darkPalette());
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(currentKey(), QStringLiteral("dark"));

    // A different dark gray changes the palette but not the look, so neither this nor the explicit
    // update posts anything.
    QApplication::setPalette(darkPalette(20));
    VLLook::updateDefaultLook();
    EXPECT_EQ(posts, 1);

    QApplication::setPalette(lightPalette());
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(currentKey(), QStringLiteral("light"));
}

TEST_F(LookChange, AppearanceWithoutALookKeepsTheCurrentOne)
{
    // Only a light look is loaded, so the dark palette finds no match. The light one stays and
    // nothing is posted, because the look did not change.
    VLLook::loadLooks(QVariantList {
        lookEntry(QStringLiteral("light"), QStringLiteral("255:255:255:1"), QStringLiteral("255:255:255:1"))});
    QApplication::setPalette(darkPalette());
    VLLook::updateDefaultLook();
    EXPECT_EQ(posts, 0);
    EXPECT_EQ(currentKey(), QStringLiteral("light"));
}

TEST_F(LookChange, LoadingChoosesTheLookOfThePresentPaletteWithoutPosting)
{
    QApplication::setPalette(darkPalette());
    // The switch to the dark palette may itself have posted, so the count restarts here and covers
    // the loading alone.
    posts = 0;
    VLLook::loadLooks(resourceLooks());
    EXPECT_EQ(currentKey(), QStringLiteral("dark"));
    EXPECT_EQ(posts, 0);
}

} // namespace
