/*
 * Checks the path helpers in two ways: by geometry, asking which points a path contains or passes
 * through, and by painting gradients into small images and reading single pixels. The rounded
 * rectangle forms share one table and are run through the same checks, so a new form needs only a
 * row there. Coordinates follow Qt, with y growing downward, so the "top" of a shape is its
 * smaller y. The probe points sit slightly off edges and corners, where a right and a wrong shape
 * give different answers.
 */
#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "foundation/BezierPathCategory.h"

namespace {

using namespace VLCategory;

using PathMaker = QPainterPath (*)(const QRectF &, qreal);

// The reference for shapes without rounding. Paths are compared element by element, so a helper
// has to build the same sequence as addRect, not just the same outline.
QPainterPath plainRect(const QRectF &rect)
{
    QPainterPath path;
    path.addRect(rect);
    return path;
}

// The shorter side is 20, so the cap is 10: a radius of 15 gives the same path as 10, while 9
// still differs.
TEST(RoundedRect, RadiusIsCappedAtHalfTheShorterSide)
{
    const QRectF rect(0, 0, 100, 20);
    EXPECT_EQ(bezierPathWithRoundedRect(rect, 15), bezierPathWithRoundedRect(rect, 10));
    EXPECT_NE(bezierPathWithRoundedRect(rect, 9), bezierPathWithRoundedRect(rect, 10));
}

TEST(RoundedRect, HalfHeightRadiusGivesACapsule)
{
    const QPainterPath capsule = bezierPathWithRoundedRect(QRectF(0, 0, 100, 20), 10);
    EXPECT_EQ(capsule.boundingRect(), QRectF(0, 0, 100, 20));
    struct Probe
    {
        QPointF point;
        bool inside;
    };
    // The outside points lie 8 across and 8 down from the nearest circle's centre, about 11.3 away
    // and so beyond the radius of 10. The point (0.5, 10) is 9.5 from its centre and inside.
    const Probe probes[] = {
        {{0.5, 10}, true}, // the far left of the left half circle
        {{99.5, 10}, true}, // the far right of the right one
        {{10, 0.5}, true}, // the top of the left half circle
        {{50, 19.5}, true}, // the straight bottom side
        {{2, 2}, false}, // outside the circle around (10, 10)
        {{98, 18}, false}, // outside the circle around (90, 10)
        {{2, 18}, false},
    };
    for (const Probe &probe : probes)
        EXPECT_EQ(capsule.contains(probe.point), probe.inside) << probe.point.x() << "," << probe.point.y();
}

// A flag is true where the corner stays square, which is also the expected answer when the test
// asks whether the path contains a point close to that corner.
struct Form
{
    const char *name;
    PathMaker make;
    // Which corners stay square, as the user sees them.
    bool topLeft, topRight, bottomLeft, bottomRight;
};

const Form forms[] = {
    {"all four", bezierPathWithRoundedRect, false, false, false, false},
    {"straight right", bezierPathWithRoundedRectFlatRight, false, true, false, true},
    {"straight left", bezierPathWithRoundedRectFlatLeft, true, false, true, false},
    {"straight top", bezierPathWithRoundedRectFlatTop, true, true, false, false},
    {"straight bottom", bezierPathWithRoundedRectFlatBottom, false, false, true, true},
};

TEST(RoundedRect, EachFormRoundsItsCornersAndKeepsItsStraightSide)
{
    const QRectF rect(10, 30, 40, 20);
    // With radius 5, a point 0.4 in from both sides lies 4.6 from the arc's centre in each
    // direction, about 6.5 in all. It is therefore outside a rounded corner but inside a square
    // one.
    const qreal inset = 0.4;
    for (const Form &form : forms) {
        const QPainterPath path = form.make(rect, 5);
        EXPECT_EQ(path.boundingRect(), rect) << form.name;
        EXPECT_EQ(path.contains(rect.topLeft() + QPointF(inset, inset)), form.topLeft) << form.name;
        EXPECT_EQ(path.contains(rect.topRight() + QPointF(-inset, inset)), form.topRight) << form.name;
        EXPECT_EQ(path.contains(rect.bottomLeft() + QPointF(inset, -inset)), form.bottomLeft) << form.name;
        EXPECT_EQ(path.contains(rect.bottomRight() + QPointF(-inset, -inset)), form.bottomRight) << form.name;
        // An arc of radius 5 reaches the side 5 units from its corner.
        EXPECT_TRUE(path.contains(QPointF(rect.left() + 5, rect.top() + inset))) << form.name;
        EXPECT_TRUE(path.contains(QPointF(rect.right() - inset, rect.bottom() - 5))) << form.name;
    }
}

TEST(RoundedRect, NoRadiusGivesThePlainRectangle)
{
    const QRectF rect(0, 0, 40, 20);
    for (const Form &form : forms) {
        // NaN is listed beside zero and the negative radius because every ordered comparison with
        // it is false, so a check written as "radius <= 0" would let it through.
        for (const qreal radius : {qreal(0), qreal(-3), std::numeric_limits<qreal>::quiet_NaN()})
            EXPECT_EQ(form.make(rect, radius), plainRect(rect)) << form.name << " radius " << radius;
    }
}

TEST(RoundedRect, EmptyRectangleGivesNoSubpath)
{
    for (const Form &form : forms) {
        // No width, no height and a negative width each have to give a path without a single
        // element, not even a starting point.
        for (const QRectF &rect : {QRectF(0, 0, 0, 20), QRectF(0, 0, 40, 0), QRectF(0, 0, -40, 20)})
            EXPECT_EQ(form.make(rect, 5).elementCount(), 0) << form.name;
    }
}

TEST(RoundedRect, AppendAddsASubpath)
{
    QPainterPath path = plainRect(QRectF(0, 0, 10, 10));
    appendBezierPathWithRoundedRectFlatLeft(path, QRectF(20, 0, 40, 20), 5);
    EXPECT_EQ(path.boundingRect(), QRectF(0, 0, 60, 20));
    EXPECT_TRUE(path.contains(QPointF(5, 5)));
    EXPECT_TRUE(path.contains(QPointF(40, 10)));
    // This point lies in the gap between the two shapes, x from 10 to 20, so nothing may join them
    // into one area.
    EXPECT_FALSE(path.contains(QPointF(15, 5)));
}

// The distance from a point to the nearest of many points along the path.
qreal distanceToPath(const QPainterPath &path, const QPointF &point)
{
    qreal nearest = std::numeric_limits<qreal>::max();
    // The longest path in the cases is about 22 units long, so neighbouring samples lie roughly
    // 0.005 apart, well below the 0.02 the tests allow.
    constexpr int samples = 4000;
    for (int step = 0; step <= samples; ++step) {
        const QPointF along = path.pointAtPercent(qreal(step) / samples);
        nearest = std::min(nearest, std::hypot(along.x() - point.x(), along.y() - point.y()));
    }
    return nearest;
}

TEST(ArcFromPoint, RoundsTheCornerThroughTheTangentPoints)
{
    struct Case
    {
        const char *name;
        QPointF start, corner, next;
        qreal radius;
        QList<QPointF> onPath; // the ends of the arc and its middle, or points of the straight line
        QPointF end; // where the path stops: the arc's end on the line toward the next point
        bool cornerOnPath;
    };
    const Case cases[] = {
        // A circle of 4 around (6, 4) touches y = 0 at (6, 0) and x = 10 at (10, 4); its middle point
        // lies 4 from the centre on the diagonal toward the corner.
        {"right angle", {0, 0}, {10, 0}, {10, 10}, 4, {{6, 0}, {8.8284, 1.1716}, {10, 4}}, {10, 4}, false},
        // Sides meeting at 135 degrees: the tangent points lie 5 tan(22.5) = 2.0711 from the corner,
        // the centre 5 below the first one.
        {"obtuse", {0, 0}, {10, 0}, {20, 10}, 5, {{7.9289, 0}, {9.8423, 0.3806}, {11.4645, 1.4645}}, {11.4645, 1.4645},
            false},
        // Sides of 4 cannot hold a radius of 10: the arc starts behind the start point and ends beyond
        // the next one, as the platform's arc does.
        {"radius beyond the sides", {0, 0}, {4, 0}, {4, 4}, 10, {{-6, 0}, {1.0711, 2.9289}, {4, 10}}, {4, 10}, false},
        {"straight on", {0, 0}, {10, 0}, {20, 0}, 4, {{5, 0}}, {10, 0}, true},
        {"turning back", {0, 0}, {10, 0}, {2, 0}, 4, {{5, 0}}, {10, 0}, true},
        {"next point on the corner", {0, 0}, {10, 0}, {10, 0}, 4, {{5, 0}}, {10, 0}, true},
        {"no radius", {0, 0}, {10, 0}, {10, 10}, 0, {{5, 0}}, {10, 0}, true},
    };
    for (const Case &c : cases) {
        QPainterPath path;
        path.moveTo(c.start);
        appendBezierPathWithArcFromPoint(path, c.corner, c.next, c.radius);
        // The expected coordinates are rounded to four decimals, which the tolerance of 0.001
        // absorbs.
        EXPECT_NEAR(path.currentPosition().x(), c.end.x(), 1e-3) << c.name;
        EXPECT_NEAR(path.currentPosition().y(), c.end.y(), 1e-3) << c.name;
        for (const QPointF &point : c.onPath)
            EXPECT_LT(distanceToPath(path, point), 0.02) << c.name << " through " << point.x() << "," << point.y();
        // A rounded corner keeps clear of the path: by 4(√2 − 1), about 1.66, for the right angle
        // and about 0.41 for the obtuse one. In the cases without an arc the path runs straight to
        // the corner and stops there.
        EXPECT_EQ(distanceToPath(path, c.corner) < 0.02, c.cornerOnPath) << c.name;
    }
}

// Without a current point there is no incoming line to round off, so the radius and the next point
// have no effect and the path holds just one move.
TEST(ArcFromPoint, OnAnEmptyPathOnlyMovesToTheCorner)
{
    QPainterPath path;
    appendBezierPathWithArcFromPoint(path, QPointF(3, 4), QPointF(10, 10), 2);
    EXPECT_EQ(path.elementCount(), 1);
    EXPECT_EQ(path.currentPosition(), QPointF(3, 4));
}

// A transparent picture with a path filled into it.
template <typename Fill> QImage paint(const QSize &size, Fill fill)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents. Clearing it lets untouched pixels be recognised by an
    // alpha of 0.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    fill(painter);
    return image;
}

void expectColor(const QImage &image, int x, int y, double red, double green, double blue, double alpha)
{
    // pixelColor() gives the colour with the alpha divided out again, so a half transparent pixel
    // is compared by its full colour and its alpha separately.
    const QColor seen = image.pixelColor(x, y);
    const double tolerance = 0.02;
    EXPECT_NEAR(seen.redF(), red, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(seen.greenF(), green, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(seen.blueF(), blue, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(seen.alphaF(), alpha, tolerance) << "at " << x << "," << y;
}

TEST(GradientFill, VerticalRunsFromTheBottomTheUserSeesToTheTop)
{
    const QPainterPath path = plainRect(QRectF(0, 10, 100, 100));
    const QImage image = paint(QSize(100, 120),
        [&](QPainter &painter) { linearGradientFillWithStartColor(path, painter, Qt::red, Qt::blue); });
    // The path covers rows 10 to 109. Row 109 shows the start colour, row 10 the end colour and
    // row 59 the middle; rows 5 and 115 lie outside and stay clear.
    expectColor(image, 50, 109, 1, 0, 0, 1);
    expectColor(image, 50, 59, 0.5, 0, 0.5, 1);
    expectColor(image, 50, 10, 0, 0, 1, 1);
    expectColor(image, 50, 5, 0, 0, 0, 0);
    expectColor(image, 50, 115, 0, 0, 0, 0);
}

TEST(GradientFill, HorizontalRunsFromLeftToRight)
{
    const QPainterPath path = plainRect(QRectF(10, 0, 100, 20));
    const QImage image = paint(QSize(120, 20),
        [&](QPainter &painter) { linearHorizontalGradientFillWithStartColor(path, painter, Qt::red, Qt::blue); });
    // The same check along x, with columns 10 to 109 covered: the start colour is on the left, the
    // end colour on the right.
    expectColor(image, 10, 10, 1, 0, 0, 1);
    expectColor(image, 59, 10, 0.5, 0, 0.5, 1);
    expectColor(image, 109, 10, 0, 0, 1, 1);
    expectColor(image, 5, 10, 0, 0, 0, 0);
}

TEST(GradientFill, AlphaAndColourMoveLinearlyUnpremultiplied)
{
    const QPainterPath path = plainRect(QRectF(0, 0, 20, 100));
    const QImage image = paint(QSize(20, 100),
        [&](QPainter &painter) { linearGradientFillWithStartColor(path, painter, Qt::red, QColor(0, 0, 255, 0)); });
    // Half way, red and blue are mixed equally although the blue end is fully transparent. Mixing
    // premultiplied colours would give pure red at half alpha here.
    expectColor(image, 10, 49, 0.5, 0, 0.5, 0.5);
    expectColor(image, 10, 74, 0.75, 0, 0.25, 0.75); // a quarter of the way up
}

TEST(GradientFill, OnlyTheInsideOfThePathIsDrawn)
{
    const QPainterPath capsule = bezierPathWithRoundedRect(QRectF(0, 0, 100, 20), 10);
    // Both ends are green, so only the shape can make a difference. The two corner pixels lie
    // wholly outside the capsule's arcs, beyond the reach of edge smoothing.
    const QImage image = paint(QSize(100, 20),
        [&](QPainter &painter) { linearHorizontalGradientFillWithStartColor(capsule, painter, Qt::green, Qt::green); });
    expectColor(image, 0, 0, 0, 0, 0, 0);
    expectColor(image, 99, 19, 0, 0, 0, 0);
    expectColor(image, 50, 10, 0, 1, 0, 1);
}

// A hard step instead of a blend, so the pixels show that the given function decides the colour.
// The position runs from 0 at the first point to 1 at the second.
std::array<qreal, 4> firstColorThenSecond(qreal position, const GradientInterpolation &colors)
{
    return position < 0.5 ? colors.start : colors.end;
}

TEST(GradientFill, CustomShadingStopsAtItsPoints)
{
    const QPainterPath path = plainRect(QRectF(0, 0, 20, 100));
    const QImage image = paint(QSize(20, 100), [&](QPainter &painter) {
        // The shading runs from y = 20 to y = 80 inside a path from 0 to 100. Row 30 is at about
        // 0.18 and red, row 70 at about 0.84 and blue; rows 10 and 90 stay clear because the end
        // colours are not extended.
        customFillWithCallbacks(path, painter, firstColorThenSecond, Qt::red, Qt::blue, QPointF(0, 20), QPointF(0, 80));
    });
    expectColor(image, 10, 10, 0, 0, 0, 0);
    expectColor(image, 10, 30, 1, 0, 0, 1);
    expectColor(image, 10, 70, 0, 0, 1, 1);
    expectColor(image, 10, 90, 0, 0, 0, 0);
}

TEST(GradientFill, EmptyPathDrawsNothing)
{
    const QImage image = paint(QSize(10, 10), [&](QPainter &painter) {
        linearGradientFillWithStartColor(QPainterPath(), painter, Qt::red, Qt::blue);
        linearGradientFillWithStartColor(bezierPathWithRoundedRect(QRectF(0, 0, 0, 10), 2), painter, Qt::red, Qt::blue);
    });
    // The reference is an image painted by a function that does nothing, so a single changed pixel
    // would fail the test.
    EXPECT_EQ(image, paint(QSize(10, 10), [](QPainter &) {}));
}

} // namespace
