#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "editor/VLCodeCheck.h"
#include "editor/VLEditorTableDescription.h"
#include "editor/VLItemFormBinding.h"

// One row of an item editor's form: the working-copy key, how its control reads and shows it, and
// the key of its format (a price's currency, a date's precision). The label is the kind's text for
// the key.
struct VLEditorFormRow
{
    QString key;
    VLItemFormBinding::Kind kind;
    QString formatKey = {};
    // A code pop-up's entries, each shown as it is stored; empty for the countries.
    QStringList choices = {};
};

// What makes an item editor one kind's: its particulars as data, which the common sheet builds
// itself from and works by.
struct VLEditorKind
{
    // "Book", "Album"...: the editor's class name, its header's texts and icons ("Add-Album") and
    // its strings table ("EditAlbum") are named after it.
    QString itemType;
    // The kind's own form rows, shown first.
    QList<VLEditorFormRow> formRows;
    // The keys "allKeys" names and that are copied from the item, besides the common ones.
    QStringList kindKeys;
    // The codes: empty texts after clearing; the first is the field opening selects and under
    // which the look-up stands.
    QStringList codeKeys;
    // The check of the working copy's codes before a look-up.
    VLCodeCheck (*checkCodes)(const QVariantMap &codes);
    // The list tables, each a row of data.
    QList<VLEditorTableDescription> tables = {};
    // The codes a dropped code may be of; all the codes when empty.
    QStringList droppedCodeTypes = {};
};
