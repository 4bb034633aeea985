#pragma once

#include <QDateTime>
#include <QStringList>
#include <optional>

// The shortcuts of the editor's date pop-ups ("today", "this month", "next week"...) and the dates
// they stand for. Dates kept with a precision (obtained, used) offer four, which also set the
// precision; the lending dates offer nine, each a moment. All arithmetic is done on the program's
// Gregorian calendar in local time.
class VLDateShortcut
{
public:
    struct Result
    {
        QDateTime date;
        // The precision the shortcut sets; nothing for a lending date.
        std::optional<qint64> dateBit;
    };

    // The shortcut keys, in the order the pop-ups list them and in which a chosen title is compared.
    static const QStringList &keysWithPrecision();
    static const QStringList &lendingKeys();

    // The date the shortcut stands for at the moment `now`, beside a date with a precision or a
    // lending date; nothing for a key that does not act on that kind of date.
    static std::optional<Result> resolve(const QString &key, const QDateTime &now, bool withPrecision);
};
