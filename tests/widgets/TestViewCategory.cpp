/*
 * Checks helpers that lay out a pair of buttons and that search a widget tree downwards and
 * upwards. Each test builds a small tree on the stack, whose root deletes its children, and calls
 * one helper on it. Both searches are expected to stay within one window, so a dialog inside the
 * tree is a border for them.
 */
#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

#include "widgets/ViewCategory.h"

namespace {

TEST(ViewCategory, TwoButtonsShareTheRightEdgeAndOverlap)
{
    QWidget sheet;
    sheet.resize(400, 100);
    auto *left = new QPushButton(&sheet);
    auto *right = new QPushButton(&sheet);
    left->setGeometry(10, 60, 50, 30);
    right->setGeometry(300, 60, 60, 30);

    VLCategory::passLeftString(QStringLiteral("No"), QStringLiteral("OK"), left, right, 90);

    EXPECT_EQ(left->text(), QStringLiteral("No"));
    EXPECT_EQ(right->text(), QStringLiteral("OK"));
    EXPECT_EQ(left->width(), std::max(90, left->sizeHint().width()));
    EXPECT_EQ(right->width(), std::max(90, right->sizeHint().width()));
    // The right button keeps its old right edge, 300 + 60 = 360, whatever its new width. If both
    // came out 90 wide, it would start at 270 and the left one would run from 182 to 272,
    // overlapping it by 2 pixels.
    EXPECT_EQ(right->x() + right->width(), 360);
    EXPECT_EQ(left->x() + left->width(), right->x() + 2);
    EXPECT_EQ(left->y(), 60);
    EXPECT_EQ(right->y(), 60);
}

TEST(ViewCategory, LongTitlesKeepTheirFittedWidth)
{
    QWidget sheet;
    auto *left = new QPushButton(&sheet);
    auto *right = new QPushButton(&sheet);
    right->setGeometry(300, 10, 60, 30);
    const QString longTitle = QStringLiteral("Add the items to the library now");

    // A minimum of 0 leaves the size hint to decide each width.
    VLCategory::passLeftString(longTitle, QStringLiteral("Cancel"), left, right, 0);

    EXPECT_EQ(left->width(), left->sizeHint().width());
    EXPECT_EQ(right->width(), right->sizeHint().width());
    EXPECT_EQ(right->x() + right->width(), 360);
}

TEST(ViewCategory, AllSubviewsAtAnyDepthWithoutOtherWindows)
{
    QWidget view;
    auto *frame = new QFrame(&view);
    auto *label = new QLabel(frame);
    auto *button = new QPushButton(&view);
    // A dialog is a window of its own even with a parent, so neither it nor its label counts.
    auto *dialog = new QDialog(&view);
    auto *dialogLabel = new QLabel(dialog);

    const QList<QWidget *> subviews = VLCategory::allSubviews(&view);
    EXPECT_EQ(subviews.size(), 3);
    for (QWidget *expected :
        {static_cast<QWidget *>(frame), static_cast<QWidget *>(label), static_cast<QWidget *>(button)})
        EXPECT_TRUE(subviews.contains(expected));
    EXPECT_FALSE(subviews.contains(dialog));
    EXPECT_FALSE(subviews.contains(dialogLabel));
    EXPECT_TRUE(VLCategory::allSubviews(label).isEmpty());
}

TEST(ViewCategory, SuperviewOfClassFindsTheNearestWithinTheWindow)
{
    QWidget window;
    auto *outer = new QFrame(&window);
    auto *inner = new QFrame(outer);
    auto *label = new QLabel(inner);
    auto *dialog = new QDialog(label);
    auto *dialogButton = new QPushButton(dialog);

    // A label is itself a QFrame, so getting the inner frame shows that the search starts at the
    // parent.
    EXPECT_EQ(VLCategory::superviewOfClass<QFrame>(label), inner);
    EXPECT_EQ(VLCategory::superviewOfClass<QFrame>(inner), outer);
    EXPECT_EQ(VLCategory::superviewOfClass<QWidget>(outer), &window);
    EXPECT_EQ(VLCategory::superviewOfClass<QPushButton>(label), nullptr);
    EXPECT_EQ(VLCategory::superviewOfClass(label, nullptr), nullptr);
    // The dialog's ancestors include frames, but the search must end at the dialog.
    EXPECT_EQ(VLCategory::superviewOfClass<QFrame>(dialogButton), nullptr);
}

} // namespace
