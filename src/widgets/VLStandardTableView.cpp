/*
 * Picks a row's colour by parity, reading the widget's palette at each call: rows 0 and 2 match.
 */
#include "widgets/VLStandardTableView.h"

#include "widgets/VLNamedColors.h"

VLStandardTableView::VLStandardTableView(QWidget *parent)
    : VLTableView(parent)
{
}

QColor VLStandardTableView::colorForRow(int row) const
{
    return VLNamedColors::color(
        row % 2 == 0 ? VLNamedColors::Name::AlternatingRowEven : VLNamedColors::Name::AlternatingRowOdd, palette());
}
