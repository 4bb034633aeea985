#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "../document/LibraryPackage.h"
#include "batch/VLMultipleItemEditModel.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "model/VLItem.h"

// A library of one kind, opened as the program opens one, whose items the tests make with the
// values they need, and the multiple-edit state over it.
class EditLibrary
{
public:
    explicit EditLibrary(const VLDocumentKind &kind)
        : package(kind)
        , document(package.open())
        , edit(*document)
    {
    }

    // A new item of the library with these values set by name, entered as new items are, the
    // library then counted as unchanged.
    VLItem *add(const QVariantMap &values = {})
    {
        VLItem *item = document->itemFromAttributeDictionary({{QStringLiteral("title"), QStringLiteral("Item")}});
        for (auto value = values.cbegin(); value != values.cend(); ++value)
            item->setValue(value.key(), value.value());
        document->enterNewItems({item});
        document->clearChangeCount();
        items << item;
        return item;
    }

    // Items with these values, selected in this order.
    void select(const QList<QVariantMap> &values)
    {
        for (const QVariantMap &each : values)
            add(each);
        edit.handleItems(items);
    }

    // The names of the rows shown for a list attribute.
    QStringList rowNames(const QString &key) const
    {
        QStringList names;
        for (const QVariant &row : edit.rows(key))
            names << row.toMap().value(VLMultipleItemEditModel::newNameKey).toString();
        return names;
    }

    // The index of the shown row with the name, -1 when none.
    qsizetype rowOf(const QString &key, const QString &name) const { return rowNames(key).indexOf(name); }

    static QDateTime at(int day, int hour, int minute = 0)
    {
        return QDateTime(QDate(2021, 5, day), QTime(hour, minute), Qt::LocalTime);
    }

    LibraryPackage package;
    std::unique_ptr<VLDocument> document;
    VLMultipleItemEditModel edit;
    QList<VLItem *> items;
};
