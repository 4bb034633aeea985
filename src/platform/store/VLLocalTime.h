#pragma once

#include <QDateTime>
#include <QtGlobal>

// Dates between UTC and local time exactly as QDateTime converts them (the same time spec, the
// same daylight-saving state, the same text), with the answers kept. Qt reads the system's
// time-zone settings afresh for every conversion to or from local time, which costs more than
// reading a date from a library's store, while a library's dates repeat: days of publication,
// the moments of one import.
//
// What is kept is forgotten when the TZ variable changes and when there is a lot of it; a new zone
// file of the system is seen by dates not converted before. Each thread keeps its own.
class VLLocalTime
{
public:
    // The date in local time, as date.toLocalTime().
    static QDateTime toLocalTime(const QDateTime &date);
    // Milliseconds since 1970-01-01 UTC, as date.toMSecsSinceEpoch().
    static qint64 toMSecsSinceEpoch(const QDateTime &date);
    // Forgets this thread's answers.
    static void clear();

    // Where the environment names no zone, names the system's zone file in TZ, which glibc and Qt
    // both read as the system's zone. Without it glibc looks at the file again at every conversion
    // to or from local time (a system call, most of a conversion's cost, and Qt converts every date
    // a library shows, sorts or reads anew); with it, a zone the system takes while the program
    // runs is seen from its next start. Called first thing in main(), before any thread exists.
    static void nameSystemZoneFile();
};
