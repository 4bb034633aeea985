/*
 * These tests check the gradient panel, gradient window and two header views by sampling single
 * pixels and comparing rectangles. The expected colours come from baseAt and expectPanelPixels,
 * which are applied in turn to the static background drawing, to a panel's own background and to
 * what it really paints. ForcedLook objects set the light or dark look for as long as they live.
 * The preferences frame test shares one key in the standard user defaults, so it clears the key
 * before its first check and again at its end.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <optional>

#include "CellPictures.h"
#include "ForcedLook.h"
#include "platform/VLUserDefaults.h"
#include "widgets/VLGradientPanel.h"
#include "widgets/VLGradientWindow.h"
#include "widgets/VLInfoHeaderView.h"
#include "widgets/VLNamedColors.h"
#include "widgets/VLPanelHeaderView.h"

namespace {

using VLTest::between;
using VLTest::blended;
using VLTest::expectPixel;
using VLTest::ForcedLook;

constexpr int tolerance = 4;
// This is where a panel with the autosave name "PreferencesWindow" keeps its frame: the fixed
// prefix followed by that name.
const QString preferencesKey = QStringLiteral("NSWindow Frame PreferencesWindow");

QColor level(int value)
{
    return QColor(value, value, value);
}

// The base gradient of a 200-pixel panel at a row.
QColor baseAt(bool light, int row)
{
    // The gradient is sampled at the middle of the row, so row 0 gives 0.0025 and row 199 gives
    // 0.9975 rather than exactly 0 and 1.
    const qreal fraction = (row + 0.5) / 200;
    return light ? between(level(245), level(215), fraction) : between(level(10), level(40), fraction);
}

// The image must be 200 rows high, because baseAt divides by 200. The header value only chooses
// between the two sets of checks; the band rows are fixed for a height of 72, so another positive
// height would need other rows.
void expectPanelPixels(const QImage &image, bool light, qreal header, const std::string &context)
{
    // The band darkens the light gradient (5 against 245 to 215) and lightens the dark one (77
    // against 10 to 40).
    const QColor band = light ? level(5) : level(77);
    // Row 199 is the hairline and row 198 must already be plain gradient, which pins the line to
    // one pixel. Its grey is the same in both looks.
    expectPixel(image, QPoint(100, 199), level(64), tolerance, context + " hairline");
    expectPixel(image, QPoint(100, 198), baseAt(light, 198), tolerance, context + " above the hairline");
    expectPixel(image, QPoint(100, 120), baseAt(light, 120), tolerance, context + " below any band");
    if (header > 0) {
        // Darkest at the top, 0.63 where the fade begins, clear at the band's lower edge.
        expectPixel(image, QPoint(100, 0), blended(baseAt(light, 0), band, 0.9), tolerance + 2, context + " top");
        expectPixel(image, QPoint(100, 64), blended(baseAt(light, 64), band, 0.63), tolerance + 2,
            context + " where the band fades");
        expectPixel(image, QPoint(100, 73), baseAt(light, 73), tolerance, context + " below the band");
    } else {
        // The rows that carry the band at height 72 must show the bare gradient when there is no
        // header.
        expectPixel(image, QPoint(100, 0), baseAt(light, 0), tolerance, context + " top");
        expectPixel(image, QPoint(100, 64), baseAt(light, 64), tolerance, context + " no band");
    }
}

TEST(GradientPanelBackground, GradientHairlineAndBandInBothLooks)
{
    for (const bool light : {true, false}) {
        for (const qreal header : {0.0, 72.0}) {
            const std::string context
                = std::string(light ? "light" : "dark") + " header " + std::to_string(int(header));
            // The invalid QColor stands for no border colour given, and the hairline is then
            // expected in grey 64. The red case below shows that a valid colour replaces it.
            expectPanelPixels(
                VLGradientPanel::styledBackground(QSize(200, 200), header, QColor(), light), light, header, context);
        }
    }
    const QImage red = VLGradientPanel::styledBackground(QSize(200, 200), 0, Qt::red, true);
    expectPixel(red, QPoint(10, 199), QColor(Qt::red), tolerance, "border edge colour");
}

TEST(GradientPanel, DrawsTheBandAtOnceAndFollowsTheLook)
{
    const ForcedLook light(ForcedLook::Light);
    VLGradientPanel panel;
    panel.resize(200, 200);
    panel.show();
    EXPECT_EQ(panel.gradientHeaderHeight(), 0);
    expectPanelPixels(panel.background(), true, 0, "light, new");
    // No events are processed between this call and the next check, so the background has to
    // reflect the new height at once.
    panel.setGradientHeaderHeight(72);
    expectPanelPixels(panel.background(), true, 72, "light, band");
    // Magenta is far from every expected grey, so a sampled pixel the panel left unpainted would
    // fail.
    expectPanelPixels(VLTest::renderedOver(panel, Qt::magenta), true, 72, "light, painted");
    {
        // The inner scope ends the dark look: once this object is destroyed the outer light look
        // must apply again, which the last check relies on.
        const ForcedLook dark(ForcedLook::Dark);
        expectPanelPixels(panel.background(), false, 72, "after the change to dark");
    }
    expectPanelPixels(panel.background(), true, 72, "back to light");
}

TEST(GradientPanel, IsAFramelessSheetWithAParentAndAFramedWindowWithout)
{
    // The parent is declared first so that the sheet is destroyed before it. In the other order
    // the parent would delete a child that lives on the stack.
    QWidget parent;
    VLGradientPanel sheet(&parent);
    EXPECT_TRUE(sheet.isSheet());
    EXPECT_TRUE(sheet.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(sheet.windowModality(), Qt::WindowModal);

    VLGradientPanel window;
    EXPECT_FALSE(window.isSheet());
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
}

TEST(GradientPanelAndWindow, MinimumSizeIsAtLeast150EachWay)
{
    VLGradientPanel panel;
    // The lower limit applies to width and height separately: 100 is raised to 150 while 400
    // stays.
    panel.setMinSize(QSize(100, 400));
    EXPECT_EQ(panel.minimumSize(), QSize(150, 400));
    VLGradientWindow window;
    window.setMinSize(QSize(100, 400));
    EXPECT_EQ(window.minimumSize(), QSize(150, 400));
    // A later call replaces the earlier minimum, so the height becomes 150 and does not stay at
    // 400.
    window.setMinSize(QSize(300, 20));
    EXPECT_EQ(window.minimumSize(), QSize(300, 150));
}

TEST(GradientWindow, BottomBarIs26PixelsHigh)
{
    VLGradientWindow window;
    window.resize(300, 200);
    // The bar ends at the lower edge of the window: 200 - 26 = 174.
    EXPECT_EQ(window.bottomBarRect(), QRect(0, 174, 300, 26));
}

TEST(PreferencesFrame, RestoresAtHeight364KeepingTheTopOrFallsBack)
{
    struct Case
    {
        const char *text;
        std::optional<QRect> frame;
    };
    // Accepted texts hold exactly eight numbers, of which the first four are x, y, width and
    // height. The height always becomes 364 while x, y and width stay, so 400 at y 300 gives 364
    // at y 300. Extra white space and a fraction are tolerated; a wrong count, words, infinity, an
    // empty or negative size and the position 50000, 50000 are not.
    const Case cases[] = {
        {"100 300 500 400 0 0 800 600", QRect(100, 300, 500, 364)},
        {"100 300 500 364 0 0 800 600", QRect(100, 300, 500, 364)},
        {" \t100 300 500 364.00001 0 0 800 600\n", QRect(100, 300, 500, 364)},
        {"100 300 500 400", std::nullopt},
        {"100 300 500 400 0 0 800 600 1", std::nullopt},
        {"left top wide high 0 0 800 600", std::nullopt},
        {"100 300 0 0 0 0 800 600", std::nullopt},
        {"100 300 -500 400 0 0 800 600", std::nullopt},
        {"100 300 inf 400 0 0 800 600", std::nullopt},
        {"50000 50000 500 400 0 0 800 600", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VLGradientPanel::restoredPreferencesFrame(QString::fromLatin1(c.text)), c.frame) << c.text;
}

TEST(PreferencesFrame, IsKeptWhenThePanelMovesOrClosesAndRestoredUnderItsNameOnly)
{
    VLUserDefaults &defaults = VLUserDefaults::standardUserDefaults();
    // A frame left in the defaults by an earlier run would make the first setFrameUsingName below
    // succeed.
    defaults.removeObject(preferencesKey);
    // The panel's own area is kept, not that of the frame around it.
    QRect kept;
    {
        VLGradientPanel panel;
        EXPECT_FALSE(panel.setFrameUsingName(QStringLiteral("PreferencesWindow")));
        panel.setFrameAutosaveName(QStringLiteral("PreferencesWindow"));
        panel.setGeometry(100, 100, 480, 400);
        panel.show();
        panel.move(120, 200);
        QCoreApplication::processEvents();
        // The position is read back instead of assumed to be 120, 200, because move() places the
        // outer frame while geometry() leaves the frame out.
        const QRect moved = panel.geometry();
        // The space at the end of the prefix makes sure 400 is the complete fourth number.
        EXPECT_TRUE(defaults.stringForKey(preferencesKey)
                        .startsWith(QStringLiteral("%1 %2 480 400 ").arg(moved.x()).arg(moved.y())))
            << defaults.stringForKey(preferencesKey).toStdString();
        // The width changes after the stored text was checked, so finding 470 later proves that
        // the frame was saved again by the time the panel closed.
        panel.resize(470, 400);
        kept = panel.geometry();
        panel.close();
    }
    const QStringList parts = defaults.stringForKey(preferencesKey).split(QLatin1Char(' '));
    ASSERT_EQ(parts.size(), 8);
    EXPECT_EQ(parts.mid(0, 4),
        (QStringList {
            QString::number(kept.x()), QString::number(kept.y()), QStringLiteral("470"), QStringLiteral("400")}));

    VLGradientPanel restored;
    EXPECT_FALSE(restored.setFrameUsingName(QStringLiteral("OtherWindow")));
    EXPECT_TRUE(restored.setFrameUsingName(QStringLiteral("PreferencesWindow")));
    EXPECT_EQ(restored.geometry(), QRect(kept.topLeft(), QSize(470, 364)));

    // Three numbers are not a valid frame, so the call must return false and leave the geometry
    // set below untouched.
    defaults.setObject(preferencesKey, QStringLiteral("120 200 480"));
    VLGradientPanel fallback;
    fallback.setGeometry(10, 20, 300, 300);
    EXPECT_FALSE(fallback.setFrameUsingName(QStringLiteral("PreferencesWindow")));
    EXPECT_EQ(fallback.geometry(), QRect(10, 20, 300, 300));
    defaults.removeObject(preferencesKey);
}

TEST(PanelHeaderView, TitleStartsRightOfTheIconWithItsShadowOnePixelRightAndBelow)
{
    VLPanelHeaderView header;
    header.resize(400, 72);
    header.setTitle(QStringLiteral("Edit"));
    // Without an icon the title starts at 20 and stops 5 pixels before the right edge: 400 - 20 -
    // 5 = 375. The descriptor starts at row 26, where the title ends.
    EXPECT_EQ(header.titleRect(), QRect(20, 6, 375, 20));
    EXPECT_EQ(header.titleShadowRect(), header.titleRect().translated(1, 1));
    EXPECT_EQ(header.descriptorRect(), QRect(20, 26, 375, 44));

    QImage icon(32, 40, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::blue);
    header.setIcon(icon);
    EXPECT_EQ(header.iconRect(), QRect(10, 10, 32, 40));
    // The icon ends at 10 + 32 = 42 and a gap of 10 follows, so the title starts at 52 and keeps
    // 400 - 52 - 5 = 343 pixels.
    EXPECT_EQ(header.titleRect(), QRect(52, 6, 343, 20));
    const QImage image = VLTest::renderedOver(header, Qt::black);
    expectPixel(image, QPoint(26, 30), QColor(Qt::blue), tolerance, "icon");
    expectPixel(image, QPoint(5, 5), QColor(Qt::black), tolerance, "no background");
}

TEST(InfoHeaderView, TitleInsetAndARuleAlongTheBottomInBothLooks)
{
    for (const ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(look);
        VLInfoHeaderView header;
        header.resize(200, 20);
        header.setTitle(QStringLiteral("Layout"));
        EXPECT_EQ(header.titleRect(), QRect(3, 0, 198, 20));
        EXPECT_TRUE(header.attributes().font.bold());
        const QColor backdrop(40, 90, 140);
        const QImage image = VLTest::renderedOver(header, backdrop);
        // The colour is looked up while the look is forced, so it belongs to the look being drawn.
        const QColor label = VLNamedColors::color(VLNamedColors::Name::Label);
        expectPixel(image, QPoint(100, 19), blended(backdrop, label, 1), tolerance, ForcedLook::name(look));
        expectPixel(image, QPoint(100, 18), backdrop, tolerance, ForcedLook::name(look));
    }
}

} // namespace
