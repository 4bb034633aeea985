#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

class VLItem;

// The names of one export's image files, without extension. An item is named by its first code
// (in the library kind's order) that holds more than white space, made safe as a file name; the
// second item of the same code gets "_1" added, the third "_2". An item without a code gets the
// first free running number "1", "2" ... All names come from one set of used names, so that a code
// "1" and the first numbered item never share a file.
class VLImageNamer
{
public:
    explicit VLImageNamer(const QStringList &codeTypes);

    // A new name for the item, recorded as used.
    QString nameFor(const VLItem &item);
    // A new name made from the text alone (an oid...), recorded as used.
    QString nameForText(const QString &text);

    // The code as a name that stays inside the folder: letters, digits, ".", "_" and "-" kept,
    // anything else "_"; never empty, "." or "..". Outer white space is dropped first.
    static QString safeName(const QString &code);

private:
    QString firstFree(const QString &base, bool numberedAlone);

    QStringList m_codeTypes;
    QSet<QString> m_used;
};
