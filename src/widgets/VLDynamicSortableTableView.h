#pragma once

#include "widgets/VLTableView.h"

// A table whose delegate may draw each row somewhere else than its place, so that rows can glide
// from their old places to their new ones while a re-sort animates. Only the drawing moves: hit
// testing and standardRectOfRow() keep the plain geometry.
class VLDynamicSortableTableView : public VLTableView
{
    Q_OBJECT

public:
    explicit VLDynamicSortableTableView(QWidget *parent = nullptr);

    // The row's rectangle as the delegate draws it; the plain one when it does not say.
    QRect rectOfRow(int row) const override;

    // The rows to draw for an area as the delegate says; the plain range when it does not say.
    VLRange rowsInRect(const QRect &rect) const override;

    // The plain rectangle of a row, without asking the delegate (for use inside its own answer).
    QRect standardRectOfRow(int row) const { return VLTableView::rectOfRow(row); }

protected:
    // With a delegate, each row's cells are drawn at the row's rectangle, each column where the
    // header puts it.
    void drawRows(QPaintEvent *event) override;
};
