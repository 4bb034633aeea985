#pragma once

#include <QColor>

#include "widgets/VLTableView.h"

// A plain table whose owner can ask the alternating row colour of a row, to colour rows itself.
class VLStandardTableView : public VLTableView
{
    Q_OBJECT

public:
    explicit VLStandardTableView(QWidget *parent = nullptr);

    // The first alternating colour for even rows, the second for odd rows.
    QColor colorForRow(int row) const;
};
