#pragma once

#include "widgets/VLImageViewBase.h"

// An image view inside a larger cell or row that leaves clicks and context-menu requests to the
// views around it, so the picture does not swallow them.
class VLEmptyImageView : public VLImageViewBase
{
    Q_OBJECT

public:
    explicit VLEmptyImageView(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};
