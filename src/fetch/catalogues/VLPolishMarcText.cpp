/*
 * Cuts the record out of the page's "pre" element and answers queries on its lines.
 * VLPolishMarcText::read normalizes the text once and notes where each line lies; line and lines
 * then search by marker, and subfield takes a line's text apart.
 */
#include "fetch/catalogues/VLPolishMarcText.h"

#include "fetch/catalogues/VLCatalogueFetcher.h"

std::optional<VLPolishMarcText> VLPolishMarcText::read(const QString &page)
{
    const std::optional<QString> pre
        = VLCatalogueFetcher::between(page, QStringLiteral("<pre>"), QStringLiteral("</pre>"));
    if (!pre)
        return std::nullopt;
    VLPolishMarcText record;
    record.m_text = *pre;
    // This has to come first: the next step looks for a bare line feed before the blanks. Both
    // steps change lengths, so the line positions are taken only afterwards.
    record.m_text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    record.m_text.remove(QStringLiteral("\n       "));
    // A line begins after a line feed and needs the next one to end it.
    qsizetype feed = record.m_text.indexOf(u'\n');
    // Each feed found ends one line and begins the next: "x\nA\nB" yields only "A".
    while (feed >= 0) {
        const qsizetype next = record.m_text.indexOf(u'\n', feed + 1);
        if (next < 0)
            break;
        record.m_lines.append({feed + 1, next - feed - 1});
        feed = next;
    }
    return record;
}

std::optional<QString> VLPolishMarcText::line(const QString &marker) const
{
    const QList<QString> found = lines(marker);
    return found.isEmpty() ? std::nullopt : std::optional<QString>(found.first());
}

QList<QString> VLPolishMarcText::lines(const QString &marker) const
{
    QList<QString> found;
    for (const auto &[start, length] : m_lines) {
        // A line that starts with the marker is at least as long, so the length left cannot be
        // negative.
        if (QStringView(m_text).mid(start, length).startsWith(marker))
            found.append(m_text.mid(start + marker.size(), length - marker.size()));
    }
    return found;
}

std::optional<QString> VLPolishMarcText::subfield(const QString &line, QChar code)
{
    const QString mark = QStringLiteral("|") + code;
    const qsizetype at = line.indexOf(mark);
    if (at < 0)
        return std::nullopt;
    const qsizetype start = at + mark.size();
    const qsizetype end = line.indexOf(u'|', start);
    // A length of -1 takes the rest: in "|aOne|bTwo", code b gives "Two" and code a gives "One".
    return line.mid(start, end < 0 ? -1 : end - start);
}
