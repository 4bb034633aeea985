#pragma once

#include <QComboBox>
#include <memory>

#include "widgets/VLPopUpButtonRoundedCell.h"

// A pop-up button drawn as a rounded capsule by its cell, sized as a plain pop-up button holding the
// same items would be, so that layouts treat it like one.
class VLPopUpButtonRounded : public QComboBox
{
    Q_OBJECT

public:
    explicit VLPopUpButtonRounded(QWidget *parent = nullptr);
    ~VLPopUpButtonRounded() override;

    VLPopUpButtonRoundedCell &cell() { return m_cell; }
    // The hidden plain pop-up button that measures the items.
    const QComboBox *sizingButton() const { return m_sizingButton.get(); }

    // Measured afresh on every call, so that it follows the items as they come and go.
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    VLPopUpButtonRoundedCell m_cell;
    std::unique_ptr<QComboBox> m_sizingButton;
};
