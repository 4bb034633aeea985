#pragma once

#include <QObject>
#include <QPointer>

#include "app/VLMenuTag.h"

class QMenuBar;
class QWidget;

// The Edit menu's Cut, Copy, Paste and Select All of one menu bar, for whatever has the keyboard
// focus in that bar's window: a text field or text view, or a table (which copies its current
// cell and selects all its rows). Each item is enabled while the focused widget can take it, as
// the menu opens; a shortcut of a dimmed item reaches the focused widget itself. Main thread only.
class VLEditCommands : public QObject
{
    Q_OBJECT

public:
    // Connects the bar's four items; lives as long as the bar.
    explicit VLEditCommands(QMenuBar *menuBar);

    // The four tags this class handles.
    static bool handles(VLMenuTag tag);
    // Whether the focused widget can take the command now.
    static bool canPerform(VLMenuTag tag, QWidget *focus);
    // Hands the command to the focused widget; nothing when it cannot take it.
    static void perform(VLMenuTag tag, QWidget *focus);

    void updateStates();

private:
    QWidget *focusedWidget() const;

    QPointer<QMenuBar> m_menuBar;
};
