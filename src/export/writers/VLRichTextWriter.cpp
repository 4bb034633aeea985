#include "export/writers/VLRichTextWriter.h"

#include <cmath>

namespace {

// RTF measures in twentieths of a point.
int twips(double points)
{
    return int(std::lround(points * 20.0));
}

QByteArray paragraphStart(double headIndent)
{
    QByteArray start = "\\pard";
    if (headIndent > 0.0) {
        const QByteArray indent = QByteArray::number(twips(headIndent));
        start += "\\li" + indent + "\\fi-" + indent;
    }
    return start + ' ';
}

// The letter shown by readers that skip \u: the base letter of an accented Latin letter, else "?".
char fallbackFor(QChar character)
{
    const QString decomposed = QString(character).normalized(QString::NormalizationForm_D);
    const QChar base = decomposed.isEmpty() ? QChar() : decomposed.at(0);
    if (base.unicode() < 0x80 && base.isLetter())
        return char(base.unicode());
    return '?';
}

void appendText(QByteArray &rtf, QStringView text)
{
    for (const QChar character : text) {
        const char16_t code = character.unicode();
        if (code == u'\\' || code == u'{' || code == u'}') {
            rtf += '\\';
            rtf += char(code);
        } else if (code == u'\t') {
            rtf += "\\tab ";
        } else if (code == 0x2028) {
            rtf += "\\line ";
        } else if (code >= 0x20 && code < 0x7f) {
            rtf += char(code);
        } else if (code >= 0x80) {
            // The parameter is a signed 16-bit number; each half of a surrogate pair is written alone.
            // The fallback is written as a hex escape, a token of its own, so that no reader takes the
            // text after it for part of the escape.
            rtf += "\\u" + QByteArray::number(qint16(code)) + "\\'"
                + QByteArray::number(fallbackFor(character), 16).rightJustified(2, '0');
        }
        // Other control characters have no place in running text and are left out.
    }
}

} // namespace

QByteArray VLRichTextWriter::rtfData(const QList<Run> &runs)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\uc1\\deff0\n"
                     "{\\fonttbl{\\f0\\fswiss Helvetica;}}\n"
                     "\\f0\\fs24\n";
    bool atParagraphStart = true;
    for (const Run &run : runs) {
        const QStringList lines = run.text.split(u'\n');
        for (qsizetype line = 0; line < lines.size(); ++line) {
            if (line > 0) {
                if (atParagraphStart)
                    rtf += paragraphStart(0.0);
                rtf += "\\par\n";
                atParagraphStart = true;
            }
            const QString &text = lines.at(line);
            if (text.isEmpty())
                continue;
            // A paragraph takes its layout from its first character, as word processors do.
            if (atParagraphStart) {
                rtf += paragraphStart(run.headIndent);
                atParagraphStart = false;
            }
            const bool styled = run.italic || run.underlined;
            if (styled) {
                rtf += '{';
                if (run.italic)
                    rtf += "\\i";
                if (run.underlined)
                    rtf += "\\ul";
                rtf += ' ';
            }
            appendText(rtf, text);
            if (styled)
                rtf += '}';
        }
    }
    return rtf + "}\n";
}
