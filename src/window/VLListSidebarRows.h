#pragma once

#include <QObject>

class VLGradientTableView;
class VLListCellDocument;
class VLListTableViewController;

// The list sidebar's row views: the library's row view for row 0 and a list's row view (its
// icon, plain or smart, its name, share and count) for every other row, kept in step with the
// sidebar's rows. The views only show: clicks, drags and renaming stay with the table.
class VLListSidebarRows : public QObject
{
    Q_OBJECT

public:
    VLListSidebarRows(VLGradientTableView &sidebar, VLListTableViewController &rows, VLListCellDocument &document);

    // Fills every row's view afresh, making the views a row does not have yet.
    void fill();

private:
    VLGradientTableView &m_sidebar;
    VLListTableViewController &m_rows;
    VLListCellDocument &m_document;
};
