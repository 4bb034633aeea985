/*
 * Renders the second column of a browser to an image and compares single pixels with expected
 * colours, to check the count bar, the selection gradient and the rating pictures. The bar and
 * picture tests load their data through BrowserFixture, while the selection test builds its own
 * window, because the selection colours come from there. In both arrangements the data is loaded
 * and the window shown and active before the grab. The bar and picture tests run in the light and
 * the dark look; the count text test needs no widget.
 */
#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include "BrowserFixture.h"
#include "ForcedLook.h"
#include "PixelSamples.h"
#include "model/VLGradientColorProvider.h"
#include "widgets/VLBrowserCell.h"

namespace {

using VLTest::BrowserFixture;
using VLTest::ForcedLook;

constexpr int rowHeight = VLBrowserCell::rowHeight;

// The bar's fill halfway down a row: the level between its top and bottom ends at alpha 0.8.
QColor barMiddle(bool light, const QColor &background)
{
    // The level is mixed with the background rather than used as it stands: over pure white the
    // light look gives 0.8 * 0.91 + 0.2 = 0.928, about 237 of 255.
    const qreal level = light ? 0.91 : 0.09;
    return VLTest::over(QColor::fromRgbF(float(level), float(level), float(level)), 0.8, background);
}

// Values with the amounts and totals of the bar's cases, in a column 200 pixels wide.
void fillValues(BrowserFixture &fixture)
{
    fixture.owner.values = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    // Read by row together with the totals: 50 of 40 exceeds the total, 20 of 40 is half, 0 of 40
    // is empty, and 5 of 0 has no ratio to compute.
    fixture.owner.counts = {50, 20, 0, 5};
    fixture.owner.totals = {40, 40, 40, 0};
    fixture.load();
}

TEST(BrowserCell, CountBarShowsTheAmountAgainstTheTotal)
{
    struct Case
    {
        const char *name;
        int row;
        int x;
        bool bar;
    };
    // The bar grows from the right edge. In 200 pixels the half bar begins near x = 100, so 150
    // lies inside it and 80 outside.
    const Case cases[] = {
        {"amount above total: full bar", 0, 20, true},
        {"amount above total: to the right edge", 0, 170, true},
        {"half: the right half", 1, 150, true},
        {"half: not the left half", 1, 80, false},
        {"amount 0: no bar", 2, 150, false},
        {"total 0: no bar", 3, 150, false},
    };
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        // Declared before the fixture, so the look is in force while the widgets are built and is
        // released after they are destroyed.
        const ForcedLook forced(look);
        BrowserFixture fixture;
        fillValues(fixture);
        ASSERT_TRUE(fixture.showActive());
        const QImage image = fixture.browser->matrix(1)->viewport()->grab().toImage();
        const QColor background = fixture.browser->matrix(1)->viewport()->palette().color(QPalette::Base);
        for (const Case &c : cases) {
            // The middle of the row is where barMiddle() holds. With rows 18 high, row 1 is
            // sampled at 18 + 9 = 27.
            const int y = c.row * rowHeight + rowHeight / 2;
            const QColor expected = c.bar ? barMiddle(look == ForcedLook::Light, background) : background;
            VLTest::expectPixel(image, c.x, y, expected, std::string(ForcedLook::name(look)) + " " + c.name, 8);
        }
    }
}

TEST(BrowserCell, CountTextIsGroupedAndShowsZero)
{
    EXPECT_EQ(VLBrowserCell::countText(0), QStringLiteral("0"));
    EXPECT_EQ(VLBrowserCell::countText(12), QStringLiteral("12"));
    EXPECT_EQ(VLBrowserCell::countText(1234567), QStringLiteral("1,234,567"));
}

// A window that holds the library's selection colours, as the library document's window does.
class ColouredWindow : public QWidget, public VLGradientColorProvider
{
public:
    std::optional<VLGradientColors> itemListsTableViewGradientColorDictionary() override { return colors; }

    // Four clearly different colours, so that a mix-up of two fields shows in the pixels.
    VLGradientColors colors {QColor(10, 20, 200), QColor(20, 120, 30), QColor(200, 0, 0), QColor(0, 0, 200)};
};

TEST(BrowserCell, SelectionCoversTheBarInTheFocusedOrUnfocusedColours)
{
    for (bool focused : {true, false}) {
        ColouredWindow window;
        auto *browser = new VLBrowser(&window);
        VLTest::FakeBrowserOwner owner;
        owner.counts = {50, 20, 0};
        browser->setDelegate(&owner);
        browser->resize(400, 120);
        window.resize(400, 120);
        browser->loadColumnZero();
        browser->selectRow(0, 1);
        window.show();
        QApplication::setActiveWindow(&window);
        // Keyboard focus takes effect in an active window, so the wait has to come before
        // setFocus() and the grab.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // Focusing column 0 takes the focus from the sampled column while the window stays active,
        // so the unfocused case depends on the focus alone and not on an inactive window.
        browser->matrix(focused ? 1 : 0)->setFocus();
        const QImage image = browser->matrix(1)->viewport()->grab().toImage();

        const VLGradientColors colors = focused ? window.colors : VLBrowserCell::unfocusedSelectionColors();
        const char *name = focused ? "focused" : "unfocused";
        // The two lines fill the outermost pixel rows of row 0, and the gradient lies between
        // them, from y = 1 to rowHeight - 2.
        VLTest::expectPixel(image, 100, 0, colors.topLineColor, std::string(name) + " top line");
        VLTest::expectPixel(image, 100, rowHeight - 1, colors.bottomLineColor, std::string(name) + " bottom line");
        // A pixel's centre already lies a little way along the gradient, hence the wider tolerance
        // here and at the other end.
        VLTest::expectPixel(image, 100, 1, colors.gradientStartColor, std::string(name) + " gradient start", 16);
        VLTest::expectPixel(
            image, 100, rowHeight - 2, colors.gradientEndColor, std::string(name) + " gradient end", 16);
    }
}

} // namespace

namespace {

TEST(BrowserCell, RatingValuesShowTheirPictureAndNoTitle)
{
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(look);
        BrowserFixture fixture;
        QImage stars(40, 30, QImage::Format_ARGB32_Premultiplied);
        stars.fill(QColor(200, 0, 0));
        fixture.owner.pictures = {stars};
        // A count of 0 draws no bar, which leaves plain background to the right of the picture.
        fixture.owner.counts = {0};
        fixture.load();
        ASSERT_TRUE(fixture.showActive());
        const QImage image = fixture.browser->matrix(1)->viewport()->grab().toImage();
        const QColor background = fixture.browser->matrix(1)->viewport()->palette().color(QPalette::Base);
        const std::string name = ForcedLook::name(look);
        // Scaled to the row's height (40 x 30 into 24 x 18), two pixels in from the left.
        VLTest::expectPixel(image, 3, 9, QColor(200, 0, 0), name + " picture", 10);
        // The scaled picture covers x = 2 to 25, so 24 is still inside it and 28 is past it.
        VLTest::expectPixel(image, 24, 9, QColor(200, 0, 0), name + " picture's right end", 10);
        VLTest::expectPixel(image, 28, 9, background, name + " beyond the picture", 10);
    }
}

} // namespace
