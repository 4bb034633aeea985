/*
 * Checks the geometry, colours and drawing of two pop-up buttons, a plain one and a rounded one.
 * The helpers work out expected arrow sizes from the font's metrics, so the tests do not rely on
 * one machine's fonts. Cell tests ask for rectangles directly, while button tests render the
 * widget over a known background and measure how far pixels differ from it. Arrow rectangles come
 * from the button's own cell, which ties the measured area to the geometry the cell tests check.
 */
#include <QFontMetricsF>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include "CellPictures.h"
#include "ForcedLook.h"
#include "foundation/VLFont.h"
#include "widgets/VLControlDrawing.h"
#include "widgets/VLNamedColors.h"
#include "widgets/VLPopUpButton.h"
#include "widgets/VLPopUpButtonCell.h"
#include "widgets/VLPopUpButtonRounded.h"
#include "widgets/VLPopUpButtonRoundedCell.h"

namespace {

using VLTest::ForcedLook;

qreal lineHeight(const QFont &font)
{
    return QFontMetricsF(font).height();
}

// The plain pop-up's arrows: the title's line height less 4, and never shorter than its cell's
// height (14) less 4.
qreal popUpArrowHeight(const QFont &font)
{
    // A line height of 17 gives 13, while one of 9 is raised to 14 and gives 10.
    return std::max<qreal>(lineHeight(font), 14) - 4;
}

// The arrows' drawing is 6 wide for 10 high.
qreal arrowWidthForHeight(qreal height)
{
    // Rounds to a whole width of at least 1: a height of 10 gives 6, and 13 gives 7.8 and so 8.
    return std::max<qreal>(1, std::nearbyint(height * 0.6));
}

// The strongest difference from the background inside the rectangle.
int strongestInside(const QImage &image, const QRect &rect, const QColor &background)
{
    // Stays 0 when the area is exactly the background, which is how the tests show that nothing
    // was drawn there.
    int strongest = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            strongest = std::max(strongest, VLTest::channelDistance(image.pixelColor(x, y), background));
    return strongest;
}

TEST(PopUpButtonCell, CellSizeIsFourteenHighAndFollowsTheTitle)
{
    VLPopUpButtonCell cell;
    for (qreal size : {8.0, 10.0, 13.0, 24.0}) {
        cell.setFont(VLFont::fontWithName(QStringLiteral("Helvetica"), size));
        for (const QString &title :
            {QString(), QStringLiteral("Hardcover"), QStringLiteral("Paperback, first printing")}) {
            // The height stays at 14 even for a 24-point font. The width is the title's advance
            // plus 6, so an empty title still takes 6.
            const QSizeF cellSize = cell.cellSize(title);
            EXPECT_EQ(cellSize.height(), 14) << size;
            EXPECT_DOUBLE_EQ(cellSize.width(), QFontMetricsF(cell.font()).horizontalAdvance(title) + 6) << size;
        }
    }
}

TEST(PopUpButtonCell, ArrowsFollowTheTitleUnlessPinned)
{
    VLPopUpButtonCell cell;
    // The frame starts away from the origin, so a rectangle that ignored the frame's position
    // would fail.
    const QRectF frame(10, 5, 200, 18);
    const qreal arrowHeight = popUpArrowHeight(cell.font());
    const qreal arrowWidth = arrowWidthForHeight(arrowHeight);
    // Follows from the frame's top and the arrows' height, not from the frame's height of 18.
    // Arrows 10 high end at 17, from 5 + 10 + 2.5 rounded down.
    const qreal bottom = std::floor(5 + arrowHeight + 2.5);
    for (const QString &title : {QStringLiteral("CD"), QStringLiteral("Vinyl record")}) {
        const QRectF arrows = cell.arrowRect(frame, title);
        EXPECT_EQ(arrows.left(), std::floor(10 + cell.cellSize(title).width())) << title.toStdString();
        EXPECT_EQ(arrows.bottom(), bottom);
        EXPECT_EQ(arrows.height(), arrowHeight);
        EXPECT_EQ(arrows.width(), arrowWidth);
    }
    EXPECT_LT(cell.arrowRect(frame, QStringLiteral("CD")).left(),
        cell.arrowRect(frame, QStringLiteral("Vinyl record")).left());
    // Pinned arrows stand at the frame's right edge, 10 + 200 = 210, whatever the title. Their
    // left edge is rounded down to a whole point, so arrows 6 wide run from 204 to 210.
    cell.setShouldPinArrows(true);
    for (const QString &title : {QStringLiteral("CD"), QStringLiteral("Vinyl record")})
        EXPECT_EQ(cell.arrowRect(frame, title).right(), std::floor(210 - arrowWidth) + arrowWidth);
}

TEST(PopUpButtonCell, ArrowsOfASmallTitleAreAsTallAsTheCellLessFour)
{
    VLPopUpButtonCell cell;
    for (qreal size : {5.0, 7.0}) {
        cell.setFont(VLFont::fontWithName(QStringLiteral("Helvetica"), size));
        // Guards the premise: a taller font would never reach the minimum height this test is
        // about.
        ASSERT_LT(lineHeight(cell.font()), 14) << size;
        const QRectF arrows = cell.arrowRect(QRectF(0, 0, 100, 14), QStringLiteral("CD"));
        EXPECT_EQ(arrows.height(), 10) << size;
        EXPECT_EQ(arrows.width(), 6) << size;
        // Centred in the cell's 14 points.
        EXPECT_EQ(arrows.bottom(), 12) << size;
    }
}

TEST(PopUpButtonCell, ColourOfTheTitleByModeAndSetColour)
{
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(look);
        VLPopUpButtonCell cell;
        EXPECT_EQ(cell.titleColor(true), VLNamedColors::color(VLNamedColors::Name::ControlText));
        cell.setUsingHUD(true);
        EXPECT_EQ(cell.titleColor(true), QColor(Qt::white));
        // A set colour wins over both the HUD's white and the control text, so it is checked in
        // both modes.
        for (bool hud : {true, false}) {
            cell.setUsingHUD(hud);
            cell.setTextColor(QColor(200, 30, 30));
            EXPECT_EQ(cell.titleColor(true), QColor(200, 30, 30)) << hud;
            // Disabling keeps the colour and lowers its alpha to a quarter.
            const QColor disabled = cell.titleColor(false);
            EXPECT_EQ(disabled.rgb(), QColor(200, 30, 30).rgb()) << hud;
            EXPECT_NEAR(disabled.alphaF(), 0.25, 0.01) << hud;
        }
    }
}

TEST(PopUpButton, WithoutASelectedItemItDrawsOnlyTheArrowsAtTheEmptyTextsHeight)
{
    const ForcedLook forced(ForcedLook::Light);
    VLPopUpButton button;
    button.resize(80, 16);
    EXPECT_EQ(button.currentIndex(), -1);
    // Asks for the arrows with an empty title, the same geometry the button should use when
    // nothing is selected.
    const QRectF arrows = button.cell().arrowRect(QRectF(button.rect()), QString());
    EXPECT_EQ(arrows.height(), popUpArrowHeight(button.cell().font()));
    EXPECT_EQ(arrows.left(), 6) << "just after the empty title's 6 points";
    // A strong red, so that any drawing stands out from it.
    const QColor background(255, 0, 0);
    const QImage image = VLTest::renderedOver(button, background);
    EXPECT_GT(strongestInside(image, arrows.toAlignedRect(), background), 100);
    // QRect's right() is the last column inside, so the area beyond starts one further on. Arrows
    // in columns 6 to 11 leave 12 to 79, a width of 68.
    const QRect outside(arrows.toAlignedRect().right() + 1, 0, 80 - arrows.toAlignedRect().right() - 1, 16);
    EXPECT_EQ(strongestInside(image, outside, background), 0) << "no title";
    EXPECT_EQ(strongestInside(image, QRect(0, 0, 6, 16), background), 0) << "no title";
}

TEST(PopUpButton, SizesToItsTitleAndFadesWhenDisabled)
{
    const ForcedLook forced(ForcedLook::Light);
    VLPopUpButton button;
    button.addItems({QStringLiteral("CD"), QStringLiteral("Cassette tape")});
    // Adding items to an empty combo box selects the first, so this is the width for the short
    // title.
    const int narrow = button.sizeHint().width();
    EXPECT_EQ(button.sizeHint().height(), 14);
    button.setCurrentIndex(1);
    // The hint follows the selected title rather than the widest item; otherwise selecting the
    // longer one would change nothing.
    EXPECT_GT(button.sizeHint().width(), narrow);
    EXPECT_EQ(button.selectedTitle(), QStringLiteral("Cassette tape"));

    button.resize(120, 16);
    const QColor background(255, 255, 255);
    const QRect arrows = button.cell().arrowRect(QRectF(button.rect()), button.selectedTitle()).toAlignedRect();
    const int enabled = strongestInside(VLTest::renderedOver(button, background), arrows, background);
    button.setEnabled(false);
    const int disabled = strongestInside(VLTest::renderedOver(button, background), arrows, background);
    ASSERT_GT(enabled, 100);
    // At a quarter of the opacity over a plain background, the difference shrinks to a quarter as
    // well: 200 becomes about 50.
    EXPECT_NEAR(disabled, 0.25 * enabled, 4);
}

TEST(PopUpButton, LaidOutAtItsOwnSizeItShowsTheWholeArrows)
{
    struct Case
    {
        const char *name;
        bool pinned;
        bool hud;
        int fontPixels; // 0 for the cell's own font
    };
    const Case cases[] = {
        {"plain", false, false, 0},
        {"pinned", true, false, 0},
        {"HUD", false, true, 0},
        {"a larger font", false, true, 13},
    };
    const ForcedLook forced(ForcedLook::Light);
    for (const Case &c : cases) {
        // Left-aligned in a layout, as a section chooser stands: the layout gives it its size hint.
        QWidget host;
        auto *layout = new QVBoxLayout(&host);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *button = new VLPopUpButton(&host);
        layout->addWidget(button, 0, Qt::AlignLeft | Qt::AlignTop);
        layout->addStretch();
        button->addItems({QStringLiteral("Description"), QStringLiteral("Notes")});
        // The cell is changed after the items are added and before the host is shown, so the size
        // hint must take these settings into account.
        button->cell().setShouldPinArrows(c.pinned);
        button->cell().setUsingHUD(c.hud);
        if (c.fontPixels > 0) {
            QFont font = button->cell().font();
            font.setPixelSize(c.fontPixels);
            button->cell().setFont(font);
        }
        host.resize(300, 60);
        host.show();
        // Waits until the window is really shown, so the layout has given the button its size
        // before it is measured.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host)) << c.name;
        EXPECT_EQ(button->size(), button->sizeHint()) << c.name;
        const QRect arrows = button->cell().arrowRect(QRectF(button->rect()), button->selectedTitle()).toAlignedRect();
        // The size hint must leave room for the arrows as well as the title, or they would be cut
        // off at the right.
        EXPECT_TRUE(button->rect().contains(arrows)) << c.name;
        EXPECT_GE(arrows.height(), 10) << c.name;
        // The arrows' drawing reaches its right half, not only a sliver at the left.
        const QColor background = c.hud ? QColor(0, 0, 0) : QColor(255, 255, 255);
        // Runs from the centre column to the last one, both included, hence the + 1.
        const QRect rightHalf(
            arrows.center().x(), arrows.top(), arrows.right() - arrows.center().x() + 1, arrows.height());
        EXPECT_GT(strongestInside(VLTest::renderedOver(*button, background), rightHalf, background), 100) << c.name;
    }
}

TEST(PopUpButtonRoundedCell, GeometryByControlSize)
{
    struct Case
    {
        const char *name;
        VLPopUpButtonRoundedCell::ControlSize size;
        // Given as left, top, width and height.
        QRectF body, title;
        qreal arrowGap; // between the arrows and the body's right edge
    };
    // With this frame the small and regular bodies end at 3 + 79 = 82 and the mini one at 1 + 98 =
    // 99. Arrows 6 wide would start at 82 - 6 - 6 = 70 and at 99 - 6 - 3 = 90.
    const QRectF frame(0, 0, 100, 22);
    const Case cases[] = {
        {"mini", VLPopUpButtonRoundedCell::ControlSize::Mini, {1, 0, 98, 22}, {3, 1, 98, 22}, 3},
        {"small", VLPopUpButtonRoundedCell::ControlSize::Small, {3, 3, 79, 16}, {9, 4, 59, 16}, 6},
        {"regular", VLPopUpButtonRoundedCell::ControlSize::Regular, {3, 3, 79, 16}, {9, 4, 59, 16}, 6},
    };
    for (const Case &c : cases) {
        VLPopUpButtonRoundedCell cell;
        cell.setControlSize(c.size);
        EXPECT_EQ(cell.bodyRect(frame), c.body) << c.name;
        EXPECT_EQ(cell.titleRect(frame), c.title) << c.name;
        const QRectF arrows = cell.arrowRect(frame, QStringLiteral("Title"));
        // Unlike the plain cell's arrows, these have no minimum height.
        const qreal height = lineHeight(cell.font()) - 4;
        EXPECT_EQ(arrows.height(), height) << c.name;
        EXPECT_EQ(arrows.left(), std::floor(c.body.right() - arrows.width() - c.arrowGap)) << c.name;
        // The arrows are centred in the body. In the small body, which ends at 19, arrows 10 high
        // end at 19 - (16 - 10) / 2 = 16.
        EXPECT_EQ(arrows.bottom(), std::floor(c.body.bottom() - (c.body.height() - height) / 2)) << c.name;
    }
}

TEST(PopUpButtonRounded, SizesLikeAPlainPopUpWithTheSameItems)
{
    VLPopUpButtonRounded button;
    QComboBox plain;
    // Makes the reference combo box size itself to its items, so both hints grow with the longest
    // one.
    plain.setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Taken before any item is added, to be compared with the hint after clear().
    const QSize empty = button.sizeHint();
    button.addItem(QStringLiteral("Book"));
    plain.addItem(QStringLiteral("Book"));
    const QSize one = button.sizeHint();
    EXPECT_EQ(one, plain.sizeHint());
    button.addItem(QStringLiteral("A much longer kind of item"));
    plain.addItem(QStringLiteral("A much longer kind of item"));
    const QSize two = button.sizeHint();
    EXPECT_EQ(two, plain.sizeHint());
    EXPECT_GT(two.width(), one.width());
    button.removeItem(1);
    // Removing the long item must shrink the hint again, so no earlier width may be kept.
    EXPECT_EQ(button.sizeHint(), one);
    button.clear();
    EXPECT_EQ(button.sizeHint(), empty);
    // The button used for sizing must not appear on screen.
    EXPECT_FALSE(button.sizingButton()->isVisible());
}

TEST(PopUpButtonRounded, CapsuleFillInBothLooks)
{
    const QColor background(255, 0, 0);
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(look);
        VLPopUpButtonRounded button;
        button.resize(100, 22);
        // The small body runs from (3, 3) to (82, 19); its middle at a quarter of the way down.
        const QImage image = VLTest::renderedOver(button, background);
        const bool light = look == ForcedLook::Light;
        const QColor top = light ? QColor(250, 250, 250) : QColor(5, 5, 5);
        const QColor bottom = light ? QColor(220, 220, 220) : QColor(35, 35, 35);
        // The centre of row 7 is at 7.5, which is 4.5 below the body's top at 3, out of 16. The
        // fill runs from light to dark in the light look and the other way in the dark one.
        VLTest::expectPixel(image, QPoint(40, 7), VLTest::between(top, bottom, 4.5 / 16), 5, ForcedLook::name(look));
        // x 90 lies inside the widget but past the body's end at 82, so the background must show
        // there unchanged.
        VLTest::expectPixel(image, QPoint(90, 11), background, 0, ForcedLook::name(look));
    }
}

} // namespace
