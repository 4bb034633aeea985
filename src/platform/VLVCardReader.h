#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Reads the cards of one vCard file (versions 2.1, 3.0 and 4.0, UTF-8), keeping the few fields
// the address book needs. Folded lines are joined and escaped commas, semicolons and backslashes
// are read as text; quoted-printable values are taken as they stand.
class VLVCardReader
{
public:
    struct Card
    {
        QString kind; // "individual", "group"... lower case; empty when the card says nothing
        QString uid;
        // X-ABUID: the identifier of the card in the address book it was exported from.
        QString addressBookUid;
        QString formattedName; // FN
        QString firstName; // N, given names
        QString lastName; // N, family names
        QString primaryEmail; // the most preferred EMAIL, else the first
        QStringList categories; // CATEGORIES, in order
        QStringList members; // MEMBER of a group card, as written
    };

    // Nothing when the data is not a well-formed vCard file: not UTF-8, no card, text outside a
    // card, a card left open or opened inside another.
    static std::optional<QList<Card>> read(const QByteArray &data);
};
