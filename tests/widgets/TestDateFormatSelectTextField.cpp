/*
 * Checks a text field that steps through three date precisions when clicked and draws a capsule
 * while the pointer is over it. FakeOwner says whether changes are allowed and records the
 * precisions it is told of. The fixture gives the field a fixed size, this owner and precision 0;
 * the helpers then send it clicks, entries and exits. Results are read from the field's text,
 * colour and path, and from pictures compared with colours worked out in the test.
 */
#include <QEnterEvent>
#include <QImage>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>

#include "ForcedLook.h"
#include "foundation/VLDateUtil.h"
#include "widgets/VLDateFormatSelectTextField.h"
#include "widgets/VLDateFormatSelectTextFieldDelegate.h"
#include "widgets/VLNamedColors.h"

namespace {

using VLTest::ForcedLook;

class FakeOwner : public VLDateFormatSelectTextFieldDelegate
{
public:
    std::optional<bool> canEditDateFormatTextField(VLDateFormatSelectTextField *field) override
    {
        EXPECT_NE(field, nullptr);
        return allowsChanges;
    }

    void setDateBit(qint64 dateBit, VLDateFormatSelectTextField *sender) override
    {
        EXPECT_NE(sender, nullptr);
        heard.append(dateBit);
    }

    // Empty means that the owner gives no answer, which is not the same as a refusal.
    std::optional<bool> allowsChanges = true;
    QList<qint64> heard;
};

// The expected text comes from VLDateUtil, so these tests fix which precision is shown and not how
// its format is spelt.
QString hint(qint64 dateBit)
{
    return VLDateUtil::standardDateFormatStringForDateBit(dateBit);
}

void enter(QWidget *widget)
{
    const QPointF inside(widget->width() / 2.0, widget->height() / 2.0);
    // The event is delivered directly and handled before sendEvent returns, so neither the real
    // pointer nor an event loop is needed and the event can live on the stack.
    QEnterEvent event(inside, inside, widget->mapToGlobal(inside));
    QCoreApplication::sendEvent(widget, &event);
}

void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

void click(QWidget *widget)
{
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, QPoint(widget->width() / 2, widget->height() / 2));
}

class DateFormatField : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A height of 16 gives the capsule ends a radius of 8, which the pixel tests rely on.
        field.resize(200, 16);
        field.setDelegate(&owner);
        field.handleDateBit(0);
    }

    FakeOwner owner;
    VLDateFormatSelectTextField field;
};

TEST_F(DateFormatField, ThreeClicksStepThroughThePrecisionsAndTellTheOwner)
{
    EXPECT_EQ(field.text(), hint(0));
    const QString shown[] = {hint(1), hint(2), hint(0)};
    for (const QString &text : shown) {
        click(&field);
        EXPECT_EQ(field.text(), text);
    }
    EXPECT_EQ(owner.heard, (QList<qint64> {1, 2, 0}));
    EXPECT_EQ(field.dateBit(), 0);
    // If neighbouring precisions had the same text, the checks above could pass without a step.
    EXPECT_NE(hint(0), hint(1));
    EXPECT_NE(hint(1), hint(2));
}

TEST_F(DateFormatField, AClickFromAnyStoredPrecision)
{
    struct Case
    {
        qint64 stored;
        qint64 next;
    };
    // Stored values outside 0 to 2, here 5, -1 and -4, go to 0 with one click.
    const Case cases[] = {{0, 1}, {1, 2}, {2, 0}, {5, 0}, {-1, 0}, {-4, 0}};
    for (const Case &c : cases) {
        field.handleDateBit(c.stored);
        // Leaves only what this case's click reports.
        owner.heard.clear();
        click(&field);
        EXPECT_EQ(field.dateBit(), c.next) << c.stored;
        EXPECT_EQ(field.text(), hint(c.next)) << c.stored;
        EXPECT_EQ(owner.heard, QList<qint64> {c.next}) << c.stored;
    }
}

TEST_F(DateFormatField, AnOwnerThatDoesNotAnswerOrNoOwnerAllowsChanges)
{
    // The base class without overrides stands for an owner that does not answer. It is local, and
    // the field is given a null delegate before it goes out of scope.
    VLDateFormatSelectTextFieldDelegate silent;
    field.setDelegate(&silent);
    EXPECT_TRUE(field.canEdit());
    click(&field);
    EXPECT_EQ(field.dateBit(), 1);

    field.setDelegate(nullptr);
    EXPECT_TRUE(field.canEdit());
    click(&field);
    // The second click goes on from 1, as changing the delegate does not reset the precision.
    EXPECT_EQ(field.dateBit(), 2);
}

TEST_F(DateFormatField, OtherButtonsDoNotStep)
{
    QTest::mouseClick(&field, Qt::RightButton);
    EXPECT_EQ(field.dateBit(), 0);
    EXPECT_TRUE(owner.heard.isEmpty());
}

TEST_F(DateFormatField, WhileChangesAreRefusedClicksAndHoverDoNothingAndTheTextIsDimmed)
{
    owner.allowsChanges = false;
    EXPECT_FALSE(field.canEdit());

    click(&field);
    EXPECT_EQ(field.dateBit(), 0);
    EXPECT_EQ(field.text(), hint(0));
    EXPECT_TRUE(owner.heard.isEmpty());

    enter(&field);
    EXPECT_TRUE(field.rolloverPath().isEmpty());
    EXPECT_NEAR(field.textColor().alphaF(), 0.4, 1e-3);
    // rgb() leaves the alpha out, so this compares the colour alone: a refused field keeps the
    // secondary colour and only its alpha becomes 0.4.
    EXPECT_EQ(field.textColor().rgb(), VLNamedColors::color(VLNamedColors::Name::SecondaryLabel).rgb());
}

TEST_F(DateFormatField, TheCapsuleLastsFromEntryToExitAndCoversTheField)
{
    EXPECT_TRUE(field.rolloverPath().isEmpty());
    enter(&field);
    ASSERT_FALSE(field.rolloverPath().isEmpty());
    EXPECT_EQ(field.rolloverPath().boundingRect(), QRectF(field.rect()));
    leave(&field);
    EXPECT_TRUE(field.rolloverPath().isEmpty());
}

TEST_F(DateFormatField, TextColourInEachLookAndState)
{
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(look);
        const std::string label = ForcedLook::name(look);
        // Read after the look is forced, so that it is this look's colour that the field is
        // compared with.
        const QColor secondary = VLNamedColors::color(VLNamedColors::Name::SecondaryLabel);
        EXPECT_EQ(field.textColor(), secondary) << label;

        enter(&field);
        EXPECT_EQ(field.textColor(), look == ForcedLook::Light ? QColor(Qt::white) : QColor(Qt::black)) << label;
        leave(&field);
        EXPECT_EQ(field.textColor(), secondary) << label;
    }
}

// The colour of a capsule pixel: the two greys at alpha 0.8 along the height, over the background.
QColor capsuleColorAt(int y, int height, const QColor &top, const QColor &bottom, const QColor &background)
{
    // Taken at the pixel's centre: for a height of 16, row 2 gives 2.5 / 16 = 0.16 and row 13
    // gives 13.5 / 16 = 0.84.
    const qreal t = (y + 0.5) / height;
    const auto channel = [&](qreal topValue, qreal bottomValue, qreal backgroundValue) {
        const qreal fill = topValue + t * (bottomValue - topValue);
        return 0.8 * fill + 0.2 * backgroundValue;
    };
    return QColor::fromRgbF(float(channel(top.redF(), bottom.redF(), background.redF())),
        float(channel(top.greenF(), bottom.greenF(), background.greenF())),
        float(channel(top.blueF(), bottom.blueF(), background.blueF())));
}

void expectNear(const QColor &actual, const QColor &expected, const std::string &label)
{
    // In steps of 255 per channel, to allow for rounding in the gradient and the blending.
    constexpr int tolerance = 6;
    EXPECT_NEAR(actual.red(), expected.red(), tolerance) << label;
    EXPECT_NEAR(actual.green(), expected.green(), tolerance) << label;
    EXPECT_NEAR(actual.blue(), expected.blue(), tolerance) << label;
}

TEST_F(DateFormatField, CapsulePixelsInsideAndBeyondItsRoundEnds)
{
    const QColor darkGray = VLNamedColors::color(VLNamedColors::Name::DarkGray);
    const QColor lightGray = VLNamedColors::color(VLNamedColors::Name::LightGray);
    const int w = field.width();
    const int h = field.height();
    const int r = h / 2;
    for (ForcedLook::Look look : {ForcedLook::Light, ForcedLook::Dark}) {
        const ForcedLook forced(look);
        const QColor background = QApplication::palette().color(QPalette::Window);
        // Dark grey at the top in the light look, light grey at the top in the dark one.
        const QColor top = look == ForcedLook::Light ? darkGray : lightGray;
        const QColor bottom = look == ForcedLook::Light ? lightGray : darkGray;

        // Both pictures are taken in the same look, so the one without the pointer shows that the
        // sampled places are background unless the capsule is drawn.
        enter(&field);
        const QImage hovered = field.grab().toImage();
        leave(&field);
        const QImage plain = field.grab().toImage();
        // Sample points are in widget coordinates, so the picture must have one pixel for each of
        // them.
        ASSERT_EQ(hovered.size(), QSize(w, h));

        struct Sample
        {
            const char *where;
            QPoint point;
        };
        // With a radius of 8 the points lie at x = 8 and 192 in rows 2 and 13, and near the tips
        // at x = 2 and 197 in row 8. They keep to the ends, away from the middle.
        const Sample inside[] = {
            {"left end, top", QPoint(r, 2)},
            {"left end, bottom", QPoint(r, h - 3)},
            {"left end, middle", QPoint(2, h / 2)},
            {"right end, top", QPoint(w - r, 2)},
            {"right end, bottom", QPoint(w - r, h - 3)},
            {"right end, middle", QPoint(w - 3, h / 2)},
        };
        for (const Sample &sample : inside) {
            const std::string label = std::string(ForcedLook::name(look)) + " look, " + sample.where;
            expectNear(
                hovered.pixelColor(sample.point), capsuleColorAt(sample.point.y(), h, top, bottom, background), label);
            expectNear(plain.pixelColor(sample.point), background, label + " without the pointer");
        }
        // The last point is the closest call: the centre of pixel (1, 1) is 6.5 from the round
        // end's centre in each direction, about 9.2 away and so beyond the radius of 8.
        const QPoint beyond[] = {QPoint(0, 0), QPoint(0, h - 1), QPoint(w - 1, 0), QPoint(w - 1, h - 1), QPoint(1, 1)};
        for (const QPoint &point : beyond) {
            const std::string label = std::string(ForcedLook::name(look)) + " look, beyond the ends at "
                + std::to_string(point.x()) + "," + std::to_string(point.y());
            expectNear(hovered.pixelColor(point), background, label);
        }
    }
}

TEST_F(DateFormatField, ARefusedFieldDrawsNoCapsule)
{
    // Refused before the first picture, because the dimmed text alone would make the two differ.
    owner.allowsChanges = false;
    const QImage before = field.grab().toImage();
    enter(&field);
    EXPECT_EQ(field.grab().toImage(), before);
}

} // namespace
