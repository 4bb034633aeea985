#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>

// One request as its header was read: the method and the request target exactly as the client
// sent them (no escapes removed, no query split off), its header fields in order, and the peer.
struct VLWebRequest
{
    QByteArray method;
    QByteArray target;
    QList<QPair<QByteArray, QByteArray>> headers;
    QHostAddress peer;
};

// What the server sends back for a GET or HEAD. A HEAD gets the same status and fields without
// the body.
//
// A file is answered from an open descriptor in place of the body: the server takes it over (and
// closes it), sends fileSize bytes from its start in pieces as the client's socket drains, and
// gives a client that stops reading the transfer time-out before it closes the connection.
struct VLWebAnswer
{
    int status = 404;
    QByteArray contentType;
    QByteArray body;
    int fileDescriptor = -1;
    quint64 fileSize = 0;
};
