#pragma once

#include "widgets/VLTableView.h"

// The role tables of the item editors and the tables of the library manager and the preferences:
// a table that may draw its selection as gradient blocks.
class VLStandardGradientTableView : public VLTableView
{
    Q_OBJECT

public:
    explicit VLStandardGradientTableView(QWidget *parent = nullptr);

    using VLTableView::hasBreakBetweenGradientSelectedRows;
    using VLTableView::selectionGradientIsContiguous;
    using VLTableView::setHasBreakBetweenGradientSelectedRows;
    using VLTableView::setSelectionGradientIsContiguous;
    using VLTableView::setUsesDisabledGradientSelectionOnly;
    using VLTableView::setUsesGradientSelection;
    using VLTableView::usesDisabledGradientSelectionOnly;
};
