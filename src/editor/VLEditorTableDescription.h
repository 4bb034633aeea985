#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "widgets/VLPrivateDrag.h"

// One column of an editor's list table.
struct VLEditorTableColumn
{
    enum class Kind {
        Text, // the element itself (a list of texts) or its entry under entryKey, edited as text
        PopUp, // the entry under entryKey, chosen from popUpTitles; index 0 is the empty value
        RowNumber, // the row's number from 1, not editable
    };

    QString identifier;
    Kind kind = Kind::Text;
    // The entry of a name-and-role element the column shows ("name", "role"); empty for a list of
    // texts.
    QString entryKey = {};
    // The text shown grey in an empty cell, a key of the default strings table ("<author>"); none
    // when empty.
    QString placeholder = {};
    // The pop-up's entries as shown, the first standing for the empty value.
    QStringList popUpTitles = {};
    // The column's header title as shown; only a table that shows its header uses it.
    QString title = {};
    // Text is taken as typed, blank text too (a role cleared by the user); otherwise a blank text
    // is dropped and the cell keeps its value.
    bool takesBlankText = false;
};

// One list table of an item editor: a row of the kind's table of tables. The table and its model
// are made from it; the kind reaches the table by its outlet name.
struct VLEditorTableDescription
{
    // The outlet name, also the table's object name ("authorsTableView").
    QString tableView;
    // The key of the table's list in the working copy.
    QString attribute;
    // The private drag type and the payload's two keys.
    VLPrivateDrag::RowDragType drag;
    QList<VLEditorTableColumn> columns;
    // The column in which a new row is edited.
    int firstEditableColumn = 0;
    // The cells' font, in points of the drawing model.
    QString fontName = QStringLiteral("Helvetica");
    qreal fontSize = 11;
    // The table shows its column titles, drawn by the program's header cell at this size, when it
    // is set; the header stands headerHeight high, or at its own height when that is 0.
    qreal headerFontSize = 0;
    int headerHeight = 0;
    // The key under which a look-up brings the list when it is not the attribute ("actorRoles");
    // the list moves into the attribute. Empty when the look-up brings it under the attribute.
    QString fetchedKey = {};
};
