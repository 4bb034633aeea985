#pragma once

#include <QAbstractListModel>
#include <optional>

class VLBrowser;

// The rows of one browser column, asked of the browser's delegate as the view needs them.
class VLBrowserColumnModel : public QAbstractListModel
{
public:
    enum Role { AmountRole = Qt::UserRole, TotalRole, IsLeafRole };

    VLBrowserColumnModel(VLBrowser *browser, int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Asks the delegate again for the number of rows and the contents of all of them, the number
    // when something first wants it: a column not shown asks nothing of the delegate.
    void reload();

private:
    VLBrowser *m_browser;
    int m_column;
    // Nothing until asked for since the last reload.
    mutable std::optional<int> m_rowCount = 0;
};
