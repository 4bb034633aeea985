#pragma once

#include <QString>
#include <QStringView>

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
    static QString plainText(const QString &html);

private:
    explicit VLHTMLPlainText(QStringView html);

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
    VLHTMLFragmentScanner m_scanner;
    // The text so far is the first m_length characters.
    QString m_text;
    qsizetype m_length = 0;
    bool m_blockPending = false;
    bool m_spacePending = false;
    int m_preformattedDepth = 0;
    // The first line feed just inside "pre" is not part of the text.
    bool m_preformattedJustOpened = false;
};
