/*
 * Decides whether a 264 field states the publication, and reads the indicator cell of a table row
 * and the first matching subfield of a list of fields.
 */
#include "fetch/catalogues/VLPublicationStatement.h"

namespace VLPublicationStatement {

bool isPublication(QStringView indicators)
{
    // Only the last character left after trimming counts: " 1", "#1" and "31" pass, while "#4" and
    // blank indicators do not.
    const QStringView written = indicators.trimmed();
    return !written.isEmpty() && written.back() == u'1';
}

QString indicatorCell(const QString &row)
{
    const QString open = QStringLiteral("<td>");
    const qsizetype start = row.indexOf(open);
    const qsizetype end = start < 0 ? -1 : row.indexOf(QLatin1String("</td>"), start + open.size());
    return end < 0 ? QString() : row.mid(start + open.size(), end - start - open.size());
}

std::optional<QString> subfield(const QList<VLMarcField> &fields, const QString &code)
{
    for (const VLMarcField &field : fields) {
        if (field.contains(code))
            return field.value(code);
    }
    return std::nullopt;
}

} // namespace VLPublicationStatement
