#pragma once

#include <QComboBox>

#include "widgets/VLPopUpButtonCell.h"

// A pop-up button without a frame: the selected title and the up-down arrows, painted by its cell,
// as wide as the title.
class VLPopUpButton : public QComboBox
{
    Q_OBJECT

public:
    explicit VLPopUpButton(QWidget *parent = nullptr);

    VLPopUpButtonCell &cell() { return m_cell; }
    // The selected item's title; empty when nothing is selected.
    QString selectedTitle() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VLPopUpButtonCell m_cell;
};
