#pragma once

#include <QtGlobal>
#include <functional>

class QByteArray;
class QNetworkReply;

// Keeps a page download near its size limit. Qt's network thread reads into the reply's buffer
// while the main thread is busy, so a limit checked only where the page is read lets a fast,
// never-ending answer pile up gigabytes first. The guard bounds that buffer, so the network thread
// waits for the reader, and ends the reply as soon as the length it declares passes the limit; the
// reader counts the bytes it takes.
//
// A compressed answer that unpacks to far more than it weighs is refused by the network layer
// with an error, but the reply is left running: it never finishes and goes on downloading. The
// guard ends such a reply, so that it finishes with that error.
class VLReplySizeGuard
{
public:
    // The largest page any part of the program downloads.
    static constexpr qint64 pageSizeLimit = 16 * 1024 * 1024;
    // What the network thread may read ahead of the reader.
    static constexpr qint64 readBufferSize = 256 * 1024;

    // Guards the reply for its life. `exceeded` is called once, from the reply's signals, when the
    // declared length passes the limit; the reply is aborted after it, unless `exceeded` has
    // already ended it.
    static void guard(QNetworkReply *reply, qint64 limit, std::function<void()> exceeded);
    // Appends what the reply holds to the body; false once the body is past the limit, when the
    // reader ends the reply (aborting it from its readyRead signal is sound).
    static bool readWithin(QNetworkReply *reply, QByteArray &body, qint64 limit);
};
