#pragma once

#include <QAbstractListModel>

class VLPreferencesController;

// The rows of the preferences' site table: the site list of the kind shown, one row per entry in
// search order. Its drags and drops are the controller's, which checks and performs them.
class VLSiteListModel : public QAbstractListModel
{
    Q_OBJECT

public:
    explicit VLSiteListModel(VLPreferencesController &controller, QObject *parent = nullptr);

    // The list behind the rows has changed: a list of another length is shown afresh, any other
    // change redraws the rows and keeps the selection.
    void reloadData();
    // Another list is shown.
    void resetData();

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    bool canDropMimeData(
        const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) const override;
    bool dropMimeData(
        const QMimeData *data, Qt::DropAction action, int row, int column, const QModelIndex &parent) override;

private:
    // The row a drop goes above: a row the view names, the row dropped on, or after the last row
    // for a drop below all rows.
    int targetRow(int row, const QModelIndex &parent) const;

    VLPreferencesController &m_controller;
    int m_shownCount = 0;
};
