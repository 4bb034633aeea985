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
struct VLWebAnswer
{
    int status = 404;
    QByteArray contentType;
    QByteArray body;
};
