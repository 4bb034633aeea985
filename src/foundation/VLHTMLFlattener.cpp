/*
 * Copies a text in one pass, replacing references, markup and carriage returns and leaving the
 * rest as written. The scanner decides what a "&" or "<" begins; the loop only moves positions and
 * hands pieces to foundCharacters, which appends them to m_resultString. The scanner in turn looks
 * names up in the table kept here, which is loaded from a resource at first use.
 */
#include "foundation/VLHTMLFlattener.h"

#include <QVariant>

#include "foundation/VLHTMLFragmentScanner.h"
#include "platform/VLBundle.h"

const QHash<QString, char32_t> &VLHTMLFlattener::entityDict()
{
    static const QHash<QString, char32_t> entities = [] {
        QHash<QString, char32_t> table;
        const QVariantMap names = VLBundle::jsonForResource(QStringLiteral("htmlEntities")).toMap();
        for (auto it = names.cbegin(); it != names.cend(); ++it)
            table.insert(it.key(), char32_t(it.value().toUInt()));
        return table;
    }();
    return entities;
}

QString VLHTMLFlattener::convertEntitiesInString(const QString &text)
{
    if (text.isNull())
        return {};
    m_resultString = QStringLiteral("");
    m_resultString.reserve(text.size());

    const QStringView whole(text);
    VLHTMLFragmentScanner scanner(whole);
    qsizetype pending = 0; // start of the characters not yet delivered
    qsizetype i = 0;
    // Delivers the untouched characters before i, then the replacement, and goes on at end. In
    // "a&amp;b" the "&" is at 1: "a" and "&" are delivered, and i and pending become 6.
    const auto replaceFrom = [&](qsizetype end, QStringView replacement) {
        foundCharacters(whole.sliced(pending, i - pending));
        foundCharacters(replacement);
        i = pending = end;
    };
    while (i < whole.size()) {
        const QChar c = whole.at(i);
        if (c == u'&') {
            if (const auto reference = scanner.referenceAt(i)) {
                const char32_t character[] = {reference->character};
                replaceFrom(reference->end, QString::fromUcs4(character, 1));
                continue;
            }
        } else if (c == u'<') {
            // For a "<" that opens nothing, i just moves on and the "<" stays among the pending
            // characters.
            if (const qsizetype end = scanner.markupEndAt(i); end > i) {
                replaceFrom(end, {});
                continue;
            }
        } else if (c == u'\r') {
            // XML reads CR LF and a lone CR as one line feed.
            const bool crlf = i + 1 < whole.size() && whole.at(i + 1) == u'\n';
            replaceFrom(i + (crlf ? 2 : 1), u"\n");
            continue;
        }
        ++i;
    }
    foundCharacters(whole.sliced(pending));
    return m_resultString;
}

void VLHTMLFlattener::foundCharacters(QStringView characters)
{
    m_resultString += characters;
}
