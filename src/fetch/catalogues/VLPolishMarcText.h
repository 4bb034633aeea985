#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <utility>

// The record of the Polish national library's MARC view: the text of the page's "pre" element,
// one field per line (tag, indicators, field text), with the display's continuation lines (a line
// feed and seven blanks) joined to the line they continue.
class VLPolishMarcText
{
public:
    // The record of the page; nothing for a page without its "pre" element.
    static std::optional<VLPolishMarcText> read(const QString &page);

    // The record as one text, continuation lines joined.
    const QString &text() const { return m_text; }

    // The text after the marker (the tag and what follows it, blanks counted) of the first line
    // that starts with it; a line is only one that a line feed ends.
    std::optional<QString> line(const QString &marker) const;
    // The same of every such line, in the order of the record.
    QList<QString> lines(const QString &marker) const;

    // The text after the subfield mark ("|" and the code) up to the next mark or the line's end.
    static std::optional<QString> subfield(const QString &line, QChar code);

private:
    QString m_text;
    // Where each whole line starts in the text and how long it is.
    QList<std::pair<qsizetype, qsizetype>> m_lines;
};
