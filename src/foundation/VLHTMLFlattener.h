#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

// Turns a fragment of a web page into its text: character references are resolved, tags,
// comments and processing instructions are removed, and everything else stays as it is, so a bare
// "&" or a "<" that opens no tag is kept as text. Line endings become line feeds, as in XML. One
// flattener serves one conversion at a time.
class VLHTMLFlattener
{
public:
    // The named references it knows: the names of HTML 4.01 and "apos", case-sensitive and without
    // "&" and ";", to their code points.
    static const QHash<QString, char32_t> &entityDict();

    // The text of the fragment; a null text for a null one.
    QString convertEntitiesInString(const QString &text);

    // The text of the last conversion.
    QString resultString() const { return m_resultString; }

private:
    void foundCharacters(QStringView characters);

    QString m_resultString;
};
