#pragma once

#include <QDialog>
#include <QStringList>

class QListWidget;
class QPushButton;

// The sheet in which the user chooses the toolbar's items and their order: one row per item the
// window offers, ticked when shown, in the toolbar's order; the arrows move the chosen row. It
// ends with 1 for OK and 0 for Cancel; the window applies chosenIdentifiers() on OK.
class VLCustomizeToolbarDialog : public QDialog
{
    Q_OBJECT

public:
    // The offered identifiers in the toolbar's own order, the shown ones and the default set.
    VLCustomizeToolbarDialog(
        const QStringList &offered, const QStringList &shown, const QStringList &defaults, QWidget *parent = nullptr);

    // The ticked identifiers, top to bottom.
    QStringList chosenIdentifiers() const;
    QListWidget *itemList() const { return m_items; }
    QPushButton *upButton() const { return m_up; }
    QPushButton *downButton() const { return m_down; }
    QPushButton *defaultSetButton() const { return m_defaultSet; }

private:
    void fill(const QStringList &shown);
    void moveCurrentRow(int step);
    void updateButtons();

    QStringList m_offered;
    QStringList m_defaults;
    QListWidget *m_items = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QPushButton *m_defaultSet = nullptr;
};
