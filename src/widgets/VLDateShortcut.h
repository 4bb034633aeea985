#pragma once

#include <QDateTime>
#include <QStringList>
#include <functional>
#include <optional>

// The shortcuts of the editor's date pop-ups ("today", "this month", "next week"...) and the dates
// they stand for. Dates kept with a precision (obtained, used) offer four, which also set the
// precision; the lending dates offer nine, each a moment. All arithmetic is done on the program's
// Gregorian calendar in local time. The item editor and the multiple-edit sheet share them, and the
// clock that says what "now" is.
class VLDateShortcut
{
public:
    // The moment the date shortcuts and the editors' saving take as now; tests fix it.
    using Clock = std::function<QDateTime()>;
    static QDateTime currentDate();
    // Nothing restores the system clock.
    static void setClock(Clock clock);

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
