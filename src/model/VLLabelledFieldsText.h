#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QTextDocumentFragment>
#include <optional>

// A short styled text of the item detail pane: a column of fields, each a paragraph made of a bold
// label and the field's value. A label is drawn in the current look's active label colour when its
// field has a value (the empty text counts as one) and in the passive colour when it has none, so
// that an empty field stays visible as a dimmed label. Tiny separator lines open the text and part
// the fields.
class VLLabelledFieldsText
{
public:
    struct Field
    {
        // Looked up in the default strings table; ": " follows it.
        QString labelKey;
        std::optional<QString> value;
    };

    // A new text in the current look's colours.
    static QTextDocumentFragment text(const QList<Field> &fields);

    // The fonts of the labels, the values and the separators, the same for the life of the program.
    static const QFont &labelFont();
    static const QFont &valueFont();
    static const QFont &separatorFont();
};
