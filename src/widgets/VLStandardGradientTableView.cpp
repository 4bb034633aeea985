/*
 * Passes the parent on; the table's behaviour comes from its base class.
 */
#include "widgets/VLStandardGradientTableView.h"

VLStandardGradientTableView::VLStandardGradientTableView(QWidget *parent)
    : VLTableView(parent)
{
}
