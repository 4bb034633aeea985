/*
 * Sends synthetic mouse events to a rating view and checks its rating, the picture it shows and
 * the notifications it posts. The fixture puts the view in a parent that counts releases and
 * records what is posted, which lets a test tell a preview from a stored rating. Press and move
 * change the picture alone; release stores the rating, posts once and lets the event go on to the
 * parent. Setting the rating from code, or using the mouse on a disabled view, posts nothing. The
 * last test compares grabbed pixels with the picture in both looks.
 */
#include <QApplication>
#include <QMouseEvent>
#include <gtest/gtest.h>

#include "ForcedLook.h"
#include "PixelSamples.h"
#include "platform/VLNotificationCenter.h"
#include "widgets/VLImageView.h"

namespace {

using VLTest::ForcedLook;

// Delivery is synchronous, so the effects can be checked as soon as the call returns. x is in the
// widget's own coordinates and may be fractional, which lets a test land just past a boundary.
void sendMouse(QWidget *widget, QEvent::Type type, qreal x, Qt::MouseButtons buttons)
{
    const QPointF position(x, widget->height() / 2.0);
    // Qt names no triggering button for a move. The buttons still held travel separately, so a
    // release passes none there.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, position, widget->mapToGlobal(position), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void press(QWidget *widget, qreal x)
{
    sendMouse(widget, QEvent::MouseButtonPress, x, Qt::LeftButton);
}

void move(QWidget *widget, qreal x)
{
    sendMouse(widget, QEvent::MouseMove, x, Qt::LeftButton);
}

void release(QWidget *widget, qreal x)
{
    sendMouse(widget, QEvent::MouseButtonRelease, x, Qt::NoButton);
}

// Records the releases that reach it.
class ReleaseRecorder : public QWidget
{
public:
    int releases = 0;

protected:
    void mouseReleaseEvent(QMouseEvent *) override { ++releases; }
};

// A rating view 120 wide inside a parent, and the rating notifications posted about it.
class RatingView : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The parent owns the view and deletes it.
        view = new VLImageView(&parent);
        view->resize(120, 16);
        VLNotificationCenter::defaultCenter().addObserver(
            QString::fromLatin1(VLImageViewUpdatedNotification), &observer, [this](const VLNotification &n) {
                posted.append(n.object.value<QObject *>());
                EXPECT_TRUE(n.userInfo.isEmpty());
            });
    }

    // Compares image contents, so it tells ratings apart only while their pictures differ.
    bool shows(qint64 rating) const { return view->image() == view->images().value(rating); }

    ReleaseRecorder parent;
    VLImageView *view = nullptr;
    QObject observer;
    QList<QObject *> posted;
};

TEST_F(RatingView, StartsAtNoStarsWithSixPictures)
{
    ASSERT_EQ(view->images().size(), 6);
    for (const QImage &picture : view->images())
        EXPECT_FALSE(picture.isNull());
    EXPECT_NE(view->images().at(0), view->images().at(5));
    EXPECT_EQ(view->rating(), 0);
    EXPECT_TRUE(shows(0));
}

TEST_F(RatingView, AClickSetsTheRatingOfItsSixthOfTheWidthAndPostsOnce)
{
    struct Case
    {
        qreal x;
        qint64 rating;
    };
    // Each sixth is 20 wide and a boundary belongs to the lower rating: 20 gives 0, 20.5 gives 1
    // and 100 still gives 4.
    const Case cases[] = {{0, 0}, {20, 0}, {20.5, 1}, {40, 1}, {60.5, 3}, {100, 4}, {100.5, 5}, {119.9, 5}};
    for (const Case &c : cases) {
        // Starts from a rating other than the expected one, so a click that did nothing would
        // fail.
        view->setRating(c.rating == 0 ? 5 : 0);
        posted.clear();
        const int releases = parent.releases;
        press(view, c.x);
        release(view, c.x);
        EXPECT_EQ(view->rating(), c.rating) << c.x;
        EXPECT_TRUE(shows(c.rating)) << c.x;
        EXPECT_EQ(posted, QList<QObject *> {view}) << c.x;
        // The click goes on to the enclosing view once the rating is set.
        EXPECT_EQ(parent.releases, releases + 1) << c.x;
    }
}

TEST_F(RatingView, PressAndMoveShowTheStarsWithoutChangingTheRating)
{
    view->setRating(2);
    press(view, 10);
    EXPECT_TRUE(shows(0));
    move(view, 70);
    EXPECT_TRUE(shows(3));
    move(view, 110);
    EXPECT_TRUE(shows(5));
    EXPECT_EQ(view->rating(), 2);
    EXPECT_TRUE(posted.isEmpty());

    // The last move was at 110, so a stored 3 shows that the release's own position counts.
    release(view, 70);
    EXPECT_EQ(view->rating(), 3);
    EXPECT_TRUE(shows(3));
    EXPECT_EQ(posted.size(), 1);
}

TEST_F(RatingView, SetRatingKeepsWithinNoneToFiveStars)
{
    struct Case
    {
        qint64 asked;
        qint64 stored;
    };
    const Case cases[] = {{7, 5}, {-2, 0}, {3, 3}, {5, 5}, {0, 0}};
    for (const Case &c : cases) {
        view->setRating(c.asked);
        EXPECT_EQ(view->rating(), c.stored) << c.asked;
        EXPECT_TRUE(shows(c.stored)) << c.asked;
    }
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(RatingView, ADisabledViewIgnoresPressMoveAndRelease)
{
    view->setRating(1);
    view->setEnabled(false);
    // In an enabled view 110 would show 5 stars and 90 would show 4, so a steady 1 means the
    // events were ignored.
    press(view, 110);
    EXPECT_TRUE(shows(1));
    move(view, 90);
    EXPECT_TRUE(shows(1));
    release(view, 90);
    EXPECT_EQ(view->rating(), 1);
    EXPECT_TRUE(shows(1));
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(RatingView, ThePictureIsDrawnAtItsOwnSizeInTheMiddle)
{
    view->setRating(5);
    const QImage picture = view->images().at(5);
    const QPoint offset((120 - picture.width()) / 2, (16 - picture.height()) / 2);
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(look);
        // Read after the look is forced, because the picture's translucent pixels are blended over
        // this look's window colour.
        const QColor window = QApplication::palette().color(QPalette::Window);
        const QImage image = view->grab().toImage();
        for (const QPoint &point : {QPoint(8, 8), QPoint(40, 8), QPoint(72, 8), QPoint(1, 1)}) {
            const QColor source = picture.pixelColor(point);
            VLTest::expectPixel(image, offset.x() + point.x(), offset.y() + point.y(),
                VLTest::over(source, source.alphaF(), window), ForcedLook::name(look), 3);
        }
    }
}

} // namespace
