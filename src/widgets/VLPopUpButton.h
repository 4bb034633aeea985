#pragma once

#include <QComboBox>

#include "widgets/VLPopUpButtonCell.h"

// A pop-up button without a frame: the selected title and the up-down arrows, painted by its cell,
// as wide as the title and its arrows.
class VLPopUpButton : public QComboBox
{
    Q_OBJECT

public:
    explicit VLPopUpButton(QWidget *parent = nullptr);

    VLPopUpButtonCell &cell() { return m_cell; }
    // The selected item's title; empty when nothing is selected.
    QString selectedTitle() const;

    // The size that shows the title and the whole arrows.
    QSize sizeForTitle(const QString &title) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VLPopUpButtonCell m_cell;
};
