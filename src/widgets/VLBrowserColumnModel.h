#pragma once

#include <QAbstractListModel>

class VLBrowser;

// The rows of one browser column, asked of the browser's delegate as the view needs them.
class VLBrowserColumnModel : public QAbstractListModel
{
public:
    enum Role { AmountRole = Qt::UserRole, TotalRole, IsLeafRole };

    VLBrowserColumnModel(VLBrowser *browser, int column);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Asks the delegate again for the number of rows and the contents of all of them.
    void reload();

private:
    VLBrowser *m_browser;
    int m_column;
    int m_rowCount = 0;
};
