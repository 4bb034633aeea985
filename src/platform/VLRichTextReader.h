#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reads the plain text of an RTF document: the characters of its body, with paragraph and line
// breaks as line feeds and tabs as tabs. It follows groups and control words, decodes \'hh bytes in
// the document's ANSI code page (Windows-1252 unless \ansicpg names another) and \uN characters,
// skipping the \ucN fallback characters after each, and leaves out the destinations that hold no
// body text (font, colour and style tables, document information, pictures and every destination
// marked \*). Groups nested deeper than maximumDepth lose their text; a document whose braces do
// not balance gives the text read up to its end, or up to the brace that closes it.
class VLRichTextReader
{
public:
    static constexpr int maximumDepth = 64;

    // Nothing when the data is not RTF: it does not begin with "{\rtf" (white space before it aside).
    static std::optional<QString> plainText(const QByteArray &rtf);
};
