#pragma once

#include <QStringView>
#include <array>
#include <optional>

// One pass over a fragment of a web page that finds the character references and the markup in
// it, as decodeHTML and flattenHTML read them. A construct that is not closed is not markup: its
// "<" is text. A reference names a character of Unicode: 0, a surrogate and anything past U+10FFFF
// read as U+FFFD, and the codes 128 to 159 as windows-1252 reads them.
class VLHTMLFragmentScanner
{
public:
    struct Reference
    {
        char32_t character;
        qsizetype end; // just after its ";"
    };

    explicit VLHTMLFragmentScanner(QStringView text)
        : m_text(text)
    {
    }

    // The reference whose "&" is at the position, or nothing.
    std::optional<Reference> referenceAt(qsizetype position) const;
    // Just after the end of the markup whose "<" is at the position: a tag, a comment, a CDATA
    // section, a declaration or a processing instruction. -1 when there is none.
    qsizetype markupEndAt(qsizetype position);

private:
    enum Closer { Declaration, Comment, CData, ProcessingInstruction, CloserCount };

    bool endsReferenceAt(qsizetype i) const { return i < m_text.size() && m_text.at(i) == u';'; }
    qsizetype closedAt(Closer closer, qsizetype from);
    qsizetype tagEndFrom(qsizetype from) const;

    QStringView m_text;
    std::array<std::optional<qsizetype>, CloserCount> m_lastCloser;
};
