#pragma once

#include <QAbstractTableModel>
#include <QString>

class VLMultipleItemEditModel;

// The rows of one list attribute of the multiple-edit sheet as a one-column table: each row's new
// name, editable. An edited cell goes to the edit model, which decides what it does (a blank name
// removes the row); the table shows the model's rows again after every change.
class VLMultipleEditListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    VLMultipleEditListModel(VLMultipleItemEditModel &edit, const QString &key, QObject *parent = nullptr);

    QString key() const { return m_key; }
    // The edit model's rows changed: shows them again.
    void reload();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    VLMultipleItemEditModel &m_edit;
    QString m_key;
};
