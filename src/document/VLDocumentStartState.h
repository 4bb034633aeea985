#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "model/VLLayout.h"

struct VLDocumentKind;

// What a new document of a kind starts with before its window exists, and what the library window
// applies to itself when it is built: the item table's default columns (replaced by the library's
// saved display settings where it has them), the filter browser's titles, the list sidebar's title
// and the drag types each table accepts.
class VLDocumentStartState
{
public:
    // The private drag type of items, lists and filter values dragged inside the program.
    static const QString privateDragType;
    // Links dropped from other programs.
    static const QString urlDragType;

    // The kind's start state, made on first request and kept for the run.
    static const VLDocumentStartState &forKind(const VLDocumentKind &kind);
    static VLDocumentStartState make(const VLDocumentKind &kind);

    // The item table's columns in order, each VLDocumentColumns::columnWidth wide.
    const QList<VLLayout::TableColumn> &defaultColumns() const { return m_defaultColumns; }
    // The same as the document keeps its columns: {"identifier", "width"} dictionaries.
    QVariantList defaultColumnArray() const;
    // The filter browser's first column: the kind's translated filter titles, sorted.
    const QStringList &filterKeys() const { return m_filterKeys; }
    // The translated header of the list sidebar ("Book Lists"...).
    const QString &listsTitle() const { return m_listsTitle; }
    // The list sidebar takes private drags and links; the item table private drags only.
    const QStringList &listTableDragTypes() const { return m_listTableDragTypes; }
    const QStringList &itemTableDragTypes() const { return m_itemTableDragTypes; }

private:
    QList<VLLayout::TableColumn> m_defaultColumns;
    QStringList m_filterKeys;
    QString m_listsTitle;
    QStringList m_listTableDragTypes;
    QStringList m_itemTableDragTypes;
};
