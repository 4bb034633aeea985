#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// What one item kind adds to the multiple-edit sheet: its icon, its list tables and its own fields
// (with the choices of those that are pop-ups). The sheet itself is the same for every kind.
struct VLMultipleEditKind
{
    // A list attribute shown as a table of names, each row editable, with add and remove buttons.
    struct Table
    {
        // The object name of the table ("authorsTableView").
        QString tableView;
        QString key;
        // Shown in an empty cell of the names column ("<author>"): a default strings table key.
        QString nullPlaceholder;
        // The label key of the table ("_Authors").
        QString label;
    };

    // A single-valued attribute of the kind, as a text field or, with choices, a pop-up.
    struct Field
    {
        QString key;
        QString label;
        QStringList choices = {};
    };

    QString itemType;
    // The header icon's name ("Edit-Book").
    QString icon;
    QList<Table> tables;
    QList<Field> fields;
    // The label keys of the shared attributes that each kind names in its own words: what using an
    // item is called (reading, hearing, watching) and its two publication dates.
    QHash<QString, QString> labels;

    // The kind's label key of the attribute; the shared one when the kind names it no differently.
    QString label(const QString &key, const QString &shared) const { return labels.value(key, shared); }

    // The region codes of the movie sheet's pop-up, in this order.
    static const QStringList &regionCodes();

    static const VLMultipleEditKind &book();
    static const VLMultipleEditKind &album();
    static const VLMultipleEditKind &movie();
    static const VLMultipleEditKind &comic();
    // The four, in menu order.
    static const QList<const VLMultipleEditKind *> &all();
};
