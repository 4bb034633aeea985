#pragma once

#include <QRect>

class QPainter;
class VLListCellDocument;

// How the sidebar paints a selected row: in the library's colours while the user works in the
// sidebar (a top line, a second line and a gradient), flat light grey otherwise. The sidebar's
// rows are drawn by its table, so this is the painter it uses rather than a view per row.
class VLListTableRowView
{
public:
    VLListCellDocument *document() const { return m_document; }
    void setDocument(VLListCellDocument *document) { m_document = document; }

    // Paints the selection of a row into its rectangle; emphasized while the sidebar is the focused
    // view of the active window.
    void drawSelectionInRect(QPainter &painter, const QRect &rect, bool emphasized) const;

private:
    VLListCellDocument *m_document = nullptr;
};
