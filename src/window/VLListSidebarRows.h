#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;
class VLGradientTableView;
class VLListCellDocument;
class VLListTableViewController;

// The list sidebar's row views: the library's row view over row 0 and a list's row view (its icon,
// plain or smart, its name, share and count) over every other row, kept in step with the sidebar's
// rows and where they are shown. The views only show: clicks, drags and the rename editor, which
// opens over them, stay with the table.
class VLListSidebarRows : public QObject
{
    Q_OBJECT

public:
    VLListSidebarRows(VLGradientTableView &sidebar, VLListTableViewController &rows, VLListCellDocument &document);

    // The view over the row; none for a row past the last.
    QWidget *viewForRow(int row) const;

    // Fills every row's view afresh, making the views a row does not have yet.
    void fill();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Puts each view over its row as the table shows it now.
    void place();

    VLGradientTableView &m_sidebar;
    VLListTableViewController &m_rows;
    VLListCellDocument &m_document;
    QList<QPointer<QWidget>> m_views;
    // Kept from the start: while the sidebar is destroyed its viewport still sends events, and the
    // sidebar can no longer be asked for it.
    QWidget *m_viewport = nullptr;
};
