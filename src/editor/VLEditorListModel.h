#pragma once

#include <QAbstractTableModel>
#include <QVariantMap>
#include <functional>

#include "editor/VLEditorTableDescription.h"

// One list of the editor's working copy as a table: row i is element i of the list, in order. It
// reads and writes the working copy itself, so the list and the table never differ. A list of texts
// keeps texts; a list of names with roles keeps dictionaries with the entries "name" and "role".
class VLEditorListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The cell's text without decoration (a role without its parentheses).
    static constexpr int RawValueRole = Qt::UserRole + 1;
    // The cell's placeholder text, already translated.
    static constexpr int PlaceholderRole = Qt::UserRole + 2;

    // editable answers whether edits are taken now; edited is told of each change to the list.
    VLEditorListModel(QVariantMap &workingCopy, const VLEditorTableDescription &description,
        std::function<bool()> editable, std::function<void()> edited, QObject *parent = nullptr);

    const VLEditorTableDescription &description() const { return m_description; }
    QVariantList list() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    // Text is taken when it holds more than white space (or as typed where the column says so); a pop-up takes the chosen entry's index.
    // Nothing is taken while edits are refused.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    // The column's title.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The list's operations; each tells of the change. An index out of range does nothing.
    void append(const QVariant &element);
    void removeAt(int row);
    // Moves the element at from so that it stands directly above the element that stood at above
    // (the list's length for the end).
    bool move(int from, int above);
    // The working copy's list was replaced.
    void reload();

private:
    QVariant cellValue(int row, const VLEditorTableColumn &column) const;
    void setList(const QVariantList &list);

    QVariantMap &m_workingCopy;
    VLEditorTableDescription m_description;
    std::function<bool()> m_editable;
    std::function<void()> m_edited;
};
