/*
 * Helpers for widget code that keep no state between calls: two size and place buttons, two walk
 * the widget tree, one down from a view and one up from it. Both walks stop at window borders,
 * because a dialog's parent is the widget it was opened from and not one it lies inside.
 */
#include "widgets/ViewCategory.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QPushButton>
#include <QSet>
#include <QWidget>
#include <cmath>

namespace {

void gatherSubviews(const QWidget *view, QSet<QWidget *> &found)
{
    const QList<QWidget *> children = view->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    for (QWidget *child : children) {
        // Passing over a window passes over its whole subtree too, since the recursion never
        // enters it.
        if (child->isWindow() || found.contains(child))
            continue;
        found.insert(child);
        gatherSubviews(child, found);
    }
}

} // namespace

namespace VLCategory {

void passLeftString(const QString &leftTitle, const QString &rightTitle, QAbstractButton *leftButton,
    QAbstractButton *rightButton, double minimumWidth)
{
    if (!leftButton || !rightButton)
        return;
    // Taken before the resizing below, which keeps a button's left edge and so moves its right
    // one.
    const int rightEdge = rightButton->x() + rightButton->width();

    leftButton->setText(leftTitle);
    rightButton->setText(rightTitle);
    leftButton->resize(leftButton->sizeHint());
    rightButton->resize(rightButton->sizeHint());

    if (minimumWidth > 0) {
        // Rounded up, so 80.2 becomes 81 pixels; the cap keeps the cast within an int.
        const int minimum = static_cast<int>(std::ceil(std::min(minimumWidth, double(QWIDGETSIZE_MAX))));
        for (QAbstractButton *button : {leftButton, rightButton}) {
            if (button->width() < minimum)
                button->resize(minimum, button->height());
        }
    }

    rightButton->move(rightEdge - rightButton->width(), rightButton->y());
    // With the right button at 200 and a left one 90 wide, the left goes to 112 and ends at 202.
    leftButton->move(rightButton->x() - leftButton->width() + 2, leftButton->y());
}

QList<QPushButton *> addListButtons(
    QBoxLayout *line, const QString &tableName, const std::function<void()> &add, const std::function<void()> &remove)
{
    QWidget *owner = line->parentWidget();
    auto *stack = new QVBoxLayout;
    stack->setSpacing(2);
    QList<QPushButton *> buttons;
    for (const bool adding : {true, false}) {
        auto *button = new QPushButton(adding ? QStringLiteral("+") : QStringLiteral("\u2212"), owner);
        button->setObjectName(tableName + (adding ? QStringLiteral("Add") : QStringLiteral("Remove")));
        button->setFixedSize(22, 20);
        // In a dialog, a push button is otherwise auto-default and Enter could press it.
        button->setAutoDefault(false);
        // The button is also the connection's context, so the action is dropped together with it.
        QObject::connect(button, &QPushButton::clicked, button, adding ? add : remove);
        stack->addWidget(button);
        buttons << button;
    }
    stack->addStretch();
    line->addLayout(stack);
    return buttons;
}

QList<QWidget *> allSubviews(const QWidget *view)
{
    if (!view)
        return {};
    QSet<QWidget *> found;
    gatherSubviews(view, found);
    return found.values();
}

QWidget *superviewOfClass(const QWidget *view, const QMetaObject *viewClass)
{
    // A window has nothing around it in this sense, even when it has a parent.
    if (!view || !viewClass || view->isWindow())
        return nullptr;
    for (QWidget *ancestor = view->parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        // Tested before the window check, so the enclosing window can itself be the answer.
        if (ancestor->metaObject()->inherits(viewClass))
            return ancestor;
        if (ancestor->isWindow())
            break;
    }
    return nullptr;
}

} // namespace VLCategory
