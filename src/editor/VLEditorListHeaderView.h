#pragma once

#include <QHeaderView>

#include "widgets/VLColoredRowTableHeaderCell.h"

// The column titles of an editor's list table, drawn by the program's header cell at the table's
// header size. The titles only name the columns: they neither sort nor move them.
class VLEditorListHeaderView : public QHeaderView
{
    Q_OBJECT

public:
    VLEditorListHeaderView(qreal fontSize, QWidget *parent);

    const VLColoredRowTableHeaderCell &headerCell() const { return m_cell; }

protected:
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;

private:
    VLColoredRowTableHeaderCell m_cell;
};
