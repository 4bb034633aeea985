#pragma once

#include <QString>
#include <mutex>

// The texts of the oids that stored lists name, kept once each for the rest of the program's life.
// A library's lists hold the same few oids many times over, and its main list is copied whenever
// one of its holders (the window, the statistics) keeps it while an item is added: a pooled text
// has no shared header to count, so such a copy moves bytes rather than touching every text, and
// an oid named by several lists is kept once. Texts are never taken out of the pool, so a pooled
// text stays valid however long a copy of it is kept; a library opened again finds its oids there.
class VLOidPool
{
public:
    // The longest text pooled; a longer one (never an oid this program makes) is an ordinary text,
    // so that odd data cannot fill the pool.
    static constexpr qsizetype longestPooled = 64;

    // The pool held for a run of look-ups, under one lock.
    class Session
    {
    public:
        Session();
        Session(const Session &) = delete;
        Session &operator=(const Session &) = delete;

        // A text equal to `oid`: the pooled one, added to the pool the first time. Empty and over-long
        // texts come back as ordinary texts.
        QString text(QStringView oid);
        QString text(QLatin1StringView oid);

    private:
        std::unique_lock<std::mutex> m_lock;
    };

    static QString text(QStringView oid) { return Session().text(oid); }
};
