#pragma once

#include <QHeaderView>

#include "widgets/VLColoredRowTableHeaderCell.h"

// The header of the import mapping table: every column's title drawn by the program's header cell,
// with no sort indicator (the mapping rows keep the file's column order).
class VLImportMappingHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    explicit VLImportMappingHeaderView(QWidget *parent = nullptr);

    const VLColoredRowTableHeaderCell &headerCell() const { return m_cell; }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    VLColoredRowTableHeaderCell m_cell;
};
