#pragma once

#include <QList>
#include <QString>
#include <functional>

class QAbstractButton;
class QBoxLayout;
class QMetaObject;
class QPushButton;
class QWidget;

namespace VLCategory {

// Titles a sheet's two buttons and sizes them to fit (at least the minimum width when that is above
// 0); the right button keeps its right edge and the left one sits just before it, overlapping it by
// 2 pixels.
void passLeftString(const QString &leftTitle, const QString &rightTitle, QAbstractButton *leftButton,
    QAbstractButton *rightButton, double minimumWidth);

// The + and − buttons of a list table, stacked at the end of the table's line: named after the
// table with "Add" and "Remove", each calling its action; answers the two, + first.
QList<QPushButton *> addListButtons(
    QBoxLayout *line, const QString &tableName, const std::function<void()> &add, const std::function<void()> &remove);

// Every widget inside the view, at any depth, each once, in no particular order; windows opened
// from it (dialogs, tool windows) are not inside it.
QList<QWidget *> allSubviews(const QWidget *view);

// The nearest widget around the view, up to its window, that is of the class or a subclass of it;
// nullptr when there is none or no class is given.
QWidget *superviewOfClass(const QWidget *view, const QMetaObject *viewClass);

template <typename T> T *superviewOfClass(const QWidget *view)
{
    return static_cast<T *>(superviewOfClass(view, &T::staticMetaObject));
}

} // namespace VLCategory
