#pragma once

#include <QWidget>

// A plain part of a sidebar row that leaves the context menu to the view around it.
class VLEmptyListCellView : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;
};
