#pragma once

#include <QToolButton>

#include "widgets/VLDatePickerPopUpButtonCell.h"

// The date pop-up button beside a date field: its menu opens at once on a press, and it looks like
// nothing but its cell's arrow.
class VLDatePickerPopUpButton : public QToolButton
{
    Q_OBJECT

public:
    explicit VLDatePickerPopUpButton(QWidget *parent = nullptr);

    const VLDatePickerPopUpButtonCell &cell() const { return m_cell; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VLDatePickerPopUpButtonCell m_cell;
};
