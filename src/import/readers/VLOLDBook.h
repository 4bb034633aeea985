#pragma once

#include <QString>
#include <QVariant>

class VLKeyedUnarchiver;

// The reader of an archived book of the first version: its keys in today's attribute vocabulary,
// with the importer's own keys beginning with "_" (the book's old oid, its loan and its cover file),
// which never reach an item. Every value is checked for its kind first; a value of another kind is
// left out, except a number where text belongs, which becomes text.
class VLOLDBook
{
public:
    static const QString oldOidKey;
    static const QString lentToNameKey;
    static const QString lentToEmailKey;
    static const QString dateLentKey;
    static const QString dateDueKey;
    static const QString imageDataPathKey;
    static const QString isUserImageKey;

    // The book's dictionary when the unarchiver reads fully, else a placeholder. The cover, when the
    // book has one, is written to a file of its own in the unarchiver's cover folder.
    static QVariant initWithCoder(VLKeyedUnarchiver &coder);
};
