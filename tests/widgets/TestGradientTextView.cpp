/*
 * These tests check that the text view paints a horizontal gradient from the current look's two
 * detail colours, and that a look change notice alone makes it paint again.
 */
#include <QTest>
#include <gtest/gtest.h>

#include "ForcedLook.h"
#include "PixelSamples.h"
#include "foundation/VLLook.h"
#include "platform/VLNotificationCenter.h"
#include "widgets/VLGradientTextView.h"

namespace {

using VLTest::expectPixel;
using VLTest::ForcedLook;

// Counts the paints of a widget.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // Returning false passes the event on, so the watched widget still paints as usual.
        return false;
    }
};

TEST(GradientTextView, RunsFromTheLooksSecondDetailColourOnTheLeftToItsFirstOnTheRight)
{
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(look);
        const std::shared_ptr<VLLook> current = VLLook::defaultLook();
        ASSERT_NE(current, nullptr);
        VLGradientTextView view;
        // A frame would cover the outermost columns, which are the ones sampled at x 0 and 199.
        view.setFrameShape(QFrame::NoFrame);
        view.setPlainText(QStringLiteral("Text"));
        view.resize(200, 60);
        const QImage picture = view.grab().toImage();
        const std::string name = ForcedLook::name(look);
        expectPixel(picture, 0, 50, current->detailBackgroundColor2(), name + " left edge");
        expectPixel(picture, 199, 50, current->detailBackgroundColor1(), name + " right edge");
    }
}

TEST(GradientTextView, RepaintsWhenTheLookChanges)
{
    VLGradientTextView view;
    view.resize(200, 60);
    view.show();
    // The first paints must be over before the counter is installed, or they would be counted as a
    // reaction to the notice.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    QCoreApplication::processEvents();
    PaintCounter counter;
    // Scroll area contents are painted on the viewport, so a filter on the view itself would miss
    // them.
    view.viewport()->installEventFilter(&counter);
    // Only the notice, without a palette change that would repaint every widget anyway.
    VLNotificationCenter::defaultCenter().post(QString::fromLatin1(VLLookChangedNotification));
    QCoreApplication::processEvents();
    EXPECT_GT(counter.paints, 0);
}

} // namespace
