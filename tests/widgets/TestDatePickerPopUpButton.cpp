/*
 * Checks the date pop-up button in two ways: the arrow's rectangle is computed for a table of
 * frames, and the button itself is painted and compared with its background. The painting test
 * grabs the button enabled and then disabled, turns both images into flat lists of colour
 * distances, and reads the two lists by the same pixel index.
 */
#include <QImage>
#include <gtest/gtest.h>

#include "widgets/VLDatePickerPopUpButton.h"
#include "widgets/VLDatePickerPopUpButtonCell.h"

namespace {

TEST(DatePickerPopUpButtonCell, TheArrowIsASquareHalfTheShorterSideCentred)
{
    struct Case
    {
        QRect frame;
        QRect arrow;
    };
    const Case cases[] = {
        {QRect(0, 0, 20, 12), QRect(7, 3, 6, 6)},
        {QRect(0, 0, 12, 20), QRect(3, 7, 6, 6)},
        // Halves go to the even neighbour: a side of 4.5 is 4, offsets of 8.5 and 2.5 are 8 and 2.
        {QRect(5, 5, 21, 9), QRect(13, 7, 4, 4)},
        {QRect(0, 0, 3, 3), QRect(0, 0, 2, 2)},
        {QRect(10, 20, 0, 0), QRect(10, 20, 0, 0)},
    };
    for (const Case &c : cases) {
        // For the 20 x 12 frame the side is 12 / 2 = 6 and the offsets are (20 - 6) / 2 = 7 and
        // (12 - 6) / 2 = 3. The frame's origin is added after rounding: 5 + 8 = 13, where rounding
        // 13.5 would give 14.
        const QRect arrow = VLDatePickerPopUpButtonCell::arrowRect(c.frame);
        EXPECT_EQ(arrow, c.arrow) << c.frame.x() << "," << c.frame.y() << " " << c.frame.width() << "x"
                                  << c.frame.height();
    }
}

// How far each pixel of the button is from the background, in the sum of its channels.
QList<int> distancesFromBackground(const QImage &image, const QColor &background)
{
    QList<int> distances;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            distances.append(std::abs(pixel.red() - background.red()) + std::abs(pixel.green() - background.green())
                + std::abs(pixel.blue() - background.blue()));
        }
    }
    return distances;
}

TEST(DatePickerPopUpButton, DrawsOnlyTheArrowInItsSquareFaintWhenDisabled)
{
    VLDatePickerPopUpButton button;
    button.resize(20, 12);
    EXPECT_EQ(button.popupMode(), QToolButton::InstantPopup);
    const QColor background = button.palette().color(QPalette::Window);
    const QRect square(7, 3, 6, 6);

    const QList<int> enabled = distancesFromBackground(button.grab().toImage(), background);
    button.setEnabled(false);
    const QList<int> disabled = distancesFromBackground(button.grab().toImage(), background);
    // The index arithmetic below needs one image pixel per widget pixel, in rows of 20.
    ASSERT_EQ(enabled.size(), 20 * 12);

    int strongest = 0;
    int strongestIndex = 0;
    for (int index = 0; index < enabled.size(); ++index) {
        // Distances are stored row by row, so index 67 is column 67 % 20 = 7 of row 67 / 20 = 3,
        // the square's first pixel.
        const QPoint point(index % 20, index / 20);
        if (!square.contains(point)) {
            EXPECT_EQ(enabled.at(index), 0) << "enabled, outside the square at " << point.x() << "," << point.y();
            EXPECT_EQ(disabled.at(index), 0) << "disabled, outside the square at " << point.x() << "," << point.y();
        } else if (enabled.at(index) > strongest) {
            strongest = enabled.at(index);
            strongestIndex = index;
        }
    }
    // Without a clearly visible arrow pixel, the next check would also pass on two blank images.
    ASSERT_GT(strongest, 60);
    EXPECT_NEAR(disabled.at(strongestIndex), 0.4 * strongest, 4);
}

} // namespace
