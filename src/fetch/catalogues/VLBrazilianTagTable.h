#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// The MARC tag display of the Brazilian national library's catalogue, read into a table: each tag
// to its fields in page order. A field with subfields maps each code to its trimmed text (a code
// that repeats keeps its last text); a field without (a control field) holds its whole text under
// "indicator".
class VLBrazilianTagTable
{
public:
    using Field = QHash<QString, QString>;
    using Table = QHash<QString, QList<Field>>;

    static const QString wholeTextKey;
    // Where a field with subfields keeps, when asked to, what the display writes before its first
    // subfield: the indicators, blank ones left out.
    static const QString indicatorsKey;

    enum class Indicators { Dropped, Kept };

    // The table of the page; nothing for a page without text.
    static std::optional<Table> read(const QString &page, Indicators indicators = Indicators::Dropped);
};
