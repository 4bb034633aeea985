/*
 * Checks how check boxes and radio buttons turn a check state into a picture and draw it. A table
 * of function pointers lets the same loops run over both cells: state and highlight give a name,
 * the name gives an image, and the painted pixels are compared with that image blended over red.
 * The expected pixels come from VLNamedImages, so the drawing tests follow the artwork while the
 * names are pinned by literals. The last two tests reach the same pictures through a real button
 * and through an item model's check states.
 */
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTest>
#include <gtest/gtest.h>

#include "CellPictures.h"
#include "ForcedLook.h"
#include "widgets/VLCheckboxButton.h"
#include "widgets/VLCheckboxButtonCell.h"
#include "widgets/VLNamedImages.h"
#include "widgets/VLRadioButtonCell.h"

namespace {

using VLTest::ForcedLook;

using DrawImage = void (*)(QPainter &, const QRect &, Qt::CheckState, bool, bool);
using ImageName = QString (*)(Qt::CheckState, bool);

// One row per kind of cell. Both cells must keep the same signatures for their static functions,
// or they no longer fit these pointers.
struct Kind
{
    const char *name;
    // The two closing flags are highlighted and then enabled; swapping them would still compile.
    DrawImage draw;
    ImageName imageName;
    // Joined with a state's suffix to form the whole name, as in "checkbox" + "FullPressed".
    const char *prefix;
};

const Kind kinds[] = {
    {"check box", VLCheckboxButtonCell::drawImage, VLCheckboxButtonCell::imageName, "checkbox"},
    {"radio", VLRadioButtonCell::drawImage, VLRadioButtonCell::imageName, "radio"},
};

TEST(StatePictures, EachStateAndPressHasItsPictureAndMixedShowsEmpty)
{
    struct Case
    {
        Qt::CheckState state;
        bool highlighted;
        const char *suffix;
    };
    // The mixed state has no picture of its own and shares both suffixes with the unchecked one.
    const Case cases[] = {
        {Qt::Checked, true, "FullPressed"},
        {Qt::Checked, false, "Full"},
        {Qt::Unchecked, true, "EmptyPressed"},
        {Qt::Unchecked, false, "Empty"},
        {Qt::PartiallyChecked, true, "EmptyPressed"},
        {Qt::PartiallyChecked, false, "Empty"},
    };
    for (const Kind &kind : kinds) {
        for (const Case &c : cases) {
            const QString expected = QLatin1String(kind.prefix) + QLatin1String(c.suffix);
            EXPECT_EQ(kind.imageName(c.state, c.highlighted), expected) << kind.name << " " << c.suffix;
            // A name can match the table and still have no image behind it, so the image is loaded
            // as well.
            EXPECT_FALSE(VLNamedImages::image(expected, QSize(16, 16)).isNull()) << expected.toStdString();
        }
    }
}

// The picture fills the square at the frame's origin inset by 1, whose side is the frame's shorter
// one, at full strength or at 40 per cent, and nothing is drawn around it.
TEST(StatePictures, DrawnInTheInsetSquareAtTheOriginFaintWhenDisabled)
{
    const QColor background(255, 0, 0);
    const QRect frame(0, 0, 24, 16);
    // The shorter side of the 24 x 16 frame is 16, and an inset of 1 leaves 14 x 14. The square
    // covers pixels 1 to 14, which makes (15, 8) and (8, 15) the first ones outside it.
    const QRect square(1, 1, 14, 14);
    const QPoint samples[] = {{8, 8}, {3, 3}, {12, 4}, {5, 11}, {1, 8}, {14, 14}};
    const QPoint outside[] = {{0, 0}, {15, 8}, {20, 8}, {8, 15}};
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(look);
        for (const Kind &kind : kinds) {
            for (Qt::CheckState state : {Qt::Checked, Qt::Unchecked, Qt::PartiallyChecked}) {
                for (bool highlighted : {false, true}) {
                    for (bool enabled : {true, false}) {
                        // Asked for at the size of the square, so pixels match one to one: (8, 8)
                        // on the canvas is (7, 7) in the picture.
                        const QImage picture = VLNamedImages::image(kind.imageName(state, highlighted), square.size());
                        const QImage image = VLTest::paintedOver(QSize(24, 16), background,
                            [&](QPainter &painter) { kind.draw(painter, frame, state, highlighted, enabled); });
                        const std::string context = std::string(kind.name) + " " + ForcedLook::name(look) + " state "
                            + std::to_string(state) + (highlighted ? " pressed" : "") + (enabled ? "" : " disabled");
                        for (const QPoint &point : samples) {
                            const QColor expected = VLTest::blended(
                                background, picture.pixelColor(point - square.topLeft()), enabled ? 1.0 : 0.4);
                            VLTest::expectPixel(image, point, expected, 3, context);
                        }
                        for (const QPoint &point : outside)
                            VLTest::expectPixel(image, point, background, 0, context);
                    }
                }
            }
        }
    }
}

TEST(CheckboxButton, ShowsTheCheckedPictureAndTogglesOnAClick)
{
    const ForcedLook forced(ForcedLook::Light);
    VLCheckboxButton button(QStringLiteral("Include covers"));
    button.resize(button.sizeHint());
    // The picture's frame is a square as high as the button at its left end, and the title may not
    // start inside it.
    EXPECT_EQ(button.imageFrame(), QRect(0, 0, button.height(), button.height()));
    EXPECT_GE(button.titleRect().left(), button.height());

    const QRect square = button.imageFrame().adjusted(1, 1, -1, -1);
    const QColor background(255, 0, 0);
    const QPoint centre = square.center();
    // Renders again on each call, so it shows the button's state at that moment.
    const auto seenAtCentre = [&] { return VLTest::renderedOver(button, background).pixelColor(centre); };
    const auto pictureAtCentre = [&](const char *name) {
        return VLTest::blended(background,
            VLNamedImages::image(QLatin1String(name), square.size()).pixelColor(centre - square.topLeft()), 1);
    };

    EXPECT_LE(VLTest::channelDistance(seenAtCentre(), pictureAtCentre("checkboxEmpty")), 3);
    // Clicks near the right end, well away from the picture, since the whole button must toggle.
    QTest::mouseClick(&button, Qt::LeftButton, {}, QPoint(button.width() - 2, button.height() / 2));
    EXPECT_TRUE(button.isChecked());
    EXPECT_LE(VLTest::channelDistance(seenAtCentre(), pictureAtCentre("checkboxFull")), 3);
    // Pressing by setDown leaves the button checked, so the pressed form of the full picture is
    // due.
    button.setDown(true);
    EXPECT_LE(VLTest::channelDistance(seenAtCentre(), pictureAtCentre("checkboxFullPressed")), 3);
}

TEST(CheckboxButtonCell, PaintsTableCellsFromTheirCheckState)
{
    const ForcedLook forced(ForcedLook::Light);
    QStandardItemModel model;
    for (Qt::CheckState state : {Qt::Checked, Qt::Unchecked}) {
        auto *item = new QStandardItem;
        item->setCheckable(true);
        item->setCheckState(state);
        // The model takes ownership of the item.
        model.appendRow(item);
    }
    VLCheckboxButtonCell cell;
    const QColor background(255, 0, 0);
    for (int row = 0; row < 2; ++row) {
        QStyleOptionViewItem option;
        option.rect = QRect(0, 0, 40, 18);
        // A new style option has no state flags. Without this one the item would count as
        // disabled.
        option.state = QStyle::State_Enabled;
        const QImage image = VLTest::paintedOver(
            QSize(40, 18), background, [&](QPainter &painter) { cell.paint(&painter, option, model.index(row, 0)); });
        const QString name = row == 0 ? QStringLiteral("checkboxFull") : QStringLiteral("checkboxEmpty");
        // A cell 40 x 18 gives a square of 18, less 1 on each side, hence 16 x 16 starting at (1,
        // 1).
        const QImage picture = VLNamedImages::image(name, QSize(16, 16));
        for (const QPoint &point : {QPoint(9, 9), QPoint(4, 4)})
            VLTest::expectPixel(image, point, VLTest::blended(background, picture.pixelColor(point - QPoint(1, 1)), 1),
                3, name.toStdString());
    }
}

} // namespace
