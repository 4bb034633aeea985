#pragma once

#include <QString>
#include <QStringView>
#include <limits>

#include "foundation/VLHTMLFragmentScanner.h"

// The plain text of a fragment of a web page as a browser lays it out, worked out in one pass
// without building a document: tags are removed; block elements (paragraphs, divisions, headings,
// list items, table rows and cells...) begin lines of their own and "br" breaks a line; white
// space collapses as HTML collapses it, except inside "pre"; what head, title, script and style
// hold is left out; character references are resolved as decodeHTML resolves them. Its time and
// memory grow with the length of the fragment alone, however deeply its elements nest, so a
// hostile page costs no more than a plain page of its size.
class VLHTMLPlainText
{
public:
    enum class References {
        Resolved,
        // Left as they are written, for text whose references its reader resolves itself or never.
        AsWritten,
    };

    // The text, or its first `maxLength` characters: reading stops where the text is full, so a
    // piece of a page costs no more than the text it is cut to, however large the piece. A
    // surrogate pair that does not fit whole is left out.
    static QString plainText(QStringView html, qsizetype maxLength = std::numeric_limits<qsizetype>::max(),
        References references = References::Resolved);

private:
    VLHTMLPlainText(QStringView html, qsizetype maxLength, References references);

    void read();
    // Just after the characters from the position on that show as they are written.
    qsizetype endOfRun(qsizetype position) const;
    // Acts on the tag from `start` to just after its ">"; answers where reading goes on.
    qsizetype readTag(qsizetype start, qsizetype end);
    void readCharacter(char32_t character);
    void appendVisible(char32_t character);
    void appendRun(QStringView run);
    void breakLine();
    void append(QStringView characters);
    bool lineHasText() const { return m_length > 0 && m_text.at(m_length - 1) != u'\n'; }

    QStringView m_html;
    qsizetype m_maxLength;
    References m_references;
    VLHTMLFragmentScanner m_scanner;
    // The text so far is the first m_length characters.
    QString m_text;
    qsizetype m_length = 0;
    // Set once something did not fit: nothing after it is taken either.
    bool m_full = false;
    bool m_blockPending = false;
    bool m_spacePending = false;
    int m_preformattedDepth = 0;
    // The first line feed just inside "pre" is not part of the text.
    bool m_preformattedJustOpened = false;
};
