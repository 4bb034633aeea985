#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Writes styled text as RTF, the form word processors open: runs of plain, italic and underlined
// text, paragraphs at the line feeds, and a hanging indent for a paragraph whose first run asks for
// one. Only 7-bit ASCII is written: other characters become \u escapes, each followed by an ASCII
// fallback (the accented letter's base letter, else "?") for readers that do not know them. No
// document attributes (page size, margins, info) are written.
class VLRichTextWriter
{
public:
    struct Run
    {
        QString text {};
        bool italic = false;
        bool underlined = false;
        // Points by which every line of the paragraph but its first is indented; 0 for none.
        double headIndent = 0.0;

        bool operator==(const Run &other) const = default;
    };

    static QByteArray rtfData(const QList<Run> &runs);
};
