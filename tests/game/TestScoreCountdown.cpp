/*
 * Checks a countdown view in three ways: the percent and score left after a run of steps, the
 * pixels it paints, and the text of its number. The painting tests share one helper that renders a
 * view into an image, and two colour predicates that classify sampled pixels with some tolerance.
 */
#include <QImage>
#include <QLocale>
#include <gtest/gtest.h>

#include "game/VLScoreCountdownView.h"

namespace {

TEST(ScoreCountdown, EachStepTakesItsShareOfTheCountdown)
{
    struct Case
    {
        const char *name;
        QList<double> steps;
        double percent;
        qint64 score;
    };
    // Steps are fractions of the whole countdown, not of what is left: 0.6 twice would take 120 of
    // 100, so the result stops at 0. With 0.995, half a point would remain, and both values drop
    // to 0. A step of -0.2 leaves the 50 unchanged.
    const Case cases[] = {
        {"a quarter", {0.25}, 75, 75},
        {"the score is truncated", {0.333}, 66.7, 66},
        {"ten tenths of a tenth", {0.01, 0.01, 0.01}, 97, 97},
        {"below one point both are 0", {0.995}, 0, 0},
        {"past the end", {0.6, 0.6}, 0, 0},
        {"a negative step counts as 0", {0.5, -0.2}, 50, 50},
    };
    for (const Case &c : cases) {
        VLScoreCountdownView view;
        view.setInitialPercent(100);
        view.setInitialScore(100);
        for (double step : c.steps)
            view.handleDifferential(step);
        EXPECT_NEAR(view.percent(), c.percent, 1e-9) << c.name;
        EXPECT_EQ(view.score(), c.score) << c.name;
    }
}

// The view drawn on white, without its number.
QImage rendered(double percent)
{
    VLScoreCountdownView view;
    view.resize(100, 100);
    // Equal gradient ends give one flat colour, so a sample's position within the gradient doesn't
    // matter.
    view.setGradientColors(Qt::red, Qt::red);
    view.setShouldShowNumber(false);
    view.handlePercent(percent);
    QImage image(view.size(), QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so it needs filling before the view is drawn over it.
    image.fill(Qt::white);
    view.render(&image);
    return image;
}

bool isLibraryColour(QRgb pixel)
{
    return qRed(pixel) > 200 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}

bool isGrey(QRgb pixel)
{
    // The upper bound of 245 keeps the white background, at 255, from passing as grey.
    return qAbs(qRed(pixel) - qGreen(pixel)) < 8 && qAbs(qGreen(pixel) - qBlue(pixel)) < 8 && qRed(pixel) < 245;
}

TEST(ScoreCountdown, AFullCircleIsInTheLibraryColoursWithADarkOutline)
{
    const QImage image = rendered(100);
    for (QPoint point : {QPoint(50, 50), QPoint(25, 30), QPoint(75, 30), QPoint(25, 75), QPoint(75, 75)})
        EXPECT_TRUE(isLibraryColour(image.pixel(point))) << point.x() << "," << point.y();
    // This point lies at the top edge, where the outline runs; the empty circle's test expects a
    // lighter grey there.
    const QRgb top = image.pixel(50, 1);
    EXPECT_TRUE(isGrey(top));
    EXPECT_LT(qRed(top), 160);
}

TEST(ScoreCountdown, NothingLeftIsAllGreyWithoutAnOutline)
{
    const QImage image = rendered(0);
    for (QPoint point : {QPoint(50, 50), QPoint(25, 30), QPoint(75, 30), QPoint(25, 75), QPoint(75, 75)})
        EXPECT_TRUE(isGrey(image.pixel(point))) << point.x() << "," << point.y();
    EXPECT_GT(qRed(image.pixel(50, 1)), 180);
}

TEST(ScoreCountdown, AQuarterLeftRunsFromTheTopCounterClockwise)
{
    const QImage image = rendered(25);
    // Image y grows downwards, so (30, 30) is the upper left quarter, the first one reached
    // counter-clockwise from the top.
    EXPECT_TRUE(isLibraryColour(image.pixel(30, 30)));
    EXPECT_TRUE(isGrey(image.pixel(70, 30)));
    EXPECT_TRUE(isGrey(image.pixel(70, 70)));
    EXPECT_TRUE(isGrey(image.pixel(30, 70)));
}

TEST(ScoreCountdown, PercentsBeyondOneTurnWrapAroundAtOnce)
{
    struct Case
    {
        double percent;
        bool upperRightColoured;
    };
    // A quarter left, or whole turns above a full circle, which stays full.
    const Case cases[] = {{125, false}, {-75, false}, {200, true}, {1e12, true}};
    for (const Case &c : cases) {
        const QImage image = rendered(c.percent);
        EXPECT_TRUE(isLibraryColour(image.pixel(30, 30))) << c.percent;
        EXPECT_EQ(isLibraryColour(image.pixel(70, 30)), c.upperRightColoured) << c.percent;
    }
}

TEST(ScoreCountdown, TheNumberIsTheScoreOrThePercentWithTwoDecimals)
{
    // The expected texts need a decimal point, which the system locale may not use. The checks
    // below are non-fatal, so the reset at the end is reached even when one fails.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    VLScoreCountdownView view;
    view.handleScore(37);
    EXPECT_EQ(view.numberText(), "37");
    view.setShouldShowScore(false);
    // Seven ninths are 77.777... percent, which shows rounding in the text, unlike the truncated
    // score.
    view.handlePercent(7 * 100.0 / 9);
    EXPECT_EQ(view.numberText(), "77.78%");
    view.handlePercent(0);
    EXPECT_EQ(view.numberText(), "0.00%");
    view.handlePercent(100);
    EXPECT_EQ(view.numberText(), "100.00%");
    QLocale::setDefault(QLocale::system());
}

} // namespace
