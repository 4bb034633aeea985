/*
 * Checks the tag cloud's layout functions against literal numbers. sizeClasses and fontSize turn a
 * list of counts into point sizes, and flow turns value sizes into frames and a total height.
 * Every test passes its input directly, so none depends on another.
 */
#include <gtest/gtest.h>

#include "window/VLTagCloudLayout.h"

namespace {

using namespace VLTagCloudLayout;

TEST(TagCloudLayout, SizesFollowTheCountsInSevenWholeSteps)
{
    struct Case
    {
        QList<qint64> counts;
        QList<double> points;
    };
    // A size depends on the whole list: 1 gives 9 points beside 2 and 3, but 11 beside 8. Equal
    // counts all get 23, and no counts give no sizes.
    const Case cases[] = {
        {{1, 2, 3}, {9, 9, 23}},
        {{4, 4, 4}, {23, 23, 23}},
        {{1, 8}, {11, 23}},
        {{1, 5, 29}, {11, 13, 23}},
        {{1, 10}, {9, 23}},
        {{}, {}},
    };
    for (const Case &c : cases) {
        QList<double> points;
        for (int sizeClass : sizeClasses(c.counts))
            points.append(fontSize(sizeClass));
        EXPECT_EQ(points, c.points) << c.counts.size();
    }
}

QList<QPointF> origins(const Flow &flow)
{
    QList<QPointF> result;
    for (const QRectF &frame : flow.frames)
        result.append(frame.topLeft());
    return result;
}

TEST(TagCloudLayout, AValueReachingTheWidthStartsANewLine)
{
    struct Case
    {
        const char *name;
        QList<QSizeF> sizes;
        QList<QPointF> origins;
    };
    // Two widths of 49 with a point between end at 99, inside 100; 49 + 1 + 50 ends at 100 and
    // wraps.
    const Case cases[] = {
        {"one point apart", {{49, 10}, {49, 10}}, {{0, 1}, {50, 1}}},
        {"right edge on the width", {{49, 10}, {50, 10}}, {{0, 1}, {0, 11}}},
        {"too wide alone at 0", {{30, 10}, {150, 10}, {30, 10}}, {{0, 1}, {0, 11}, {0, 21}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(origins(flow(c.sizes, 100, 200, 0)), c.origins) << c.name;
}

TEST(TagCloudLayout, ALineSharesItsBottomAndIsAsTallAsItsTallestValue)
{
    const Flow oneLine = flow({{40, 17}, {40, 23}, {10, 10}}, 100, 200, 0);
    for (const QRectF &frame : oneLine.frames)
        EXPECT_EQ(frame.bottom(), 24);
    EXPECT_EQ(oneLine.height, 24);

    // The tallest value puts the first line's bottom at 1 + 23 = 24, where the second starts,
    // without a gap.
    const Flow twoLines = flow({{40, 17}, {40, 23}, {90, 10}}, 100, 200, 0);
    EXPECT_EQ(twoLines.frames.at(0).bottom(), 24);
    EXPECT_EQ(twoLines.frames.at(1).bottom(), 24);
    EXPECT_EQ(twoLines.frames.at(2).top(), 24);
    EXPECT_EQ(twoLines.height, 34);
}

TEST(TagCloudLayout, AShortCloudStaysAtTheTopOfTheVisibleArea)
{
    // The last argument is a floor for the height, not for the position.
    const Flow shown = flow({{40, 10}}, 100, 200, 300);
    EXPECT_EQ(shown.height, 300);
    EXPECT_EQ(shown.frames.at(0).topLeft(), QPointF(0, 1));
    EXPECT_TRUE(flow({}, 100, 200, 50).frames.isEmpty());
}

} // namespace
