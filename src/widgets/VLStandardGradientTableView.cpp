#include "VLStandardGradientTableView.h"

VLStandardGradientTableView::VLStandardGradientTableView(QWidget *parent)
    : VLTableView(parent)
{
}
