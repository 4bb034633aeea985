#include "foundation/VLReplySizeGuard.h"

#include <QNetworkReply>
#include <QPointer>

void VLReplySizeGuard::guard(QNetworkReply *reply, qint64 limit, std::function<void()> exceeded)
{
    reply->setReadBufferSize(readBufferSize);
    // The declared length ends the reply before its body is read at all.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, limit, exceeded = std::move(exceeded)] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (!length.isValid() || length.toLongLong() <= limit || !reply->isRunning())
            return;
        const QPointer<QNetworkReply> alive(reply);
        exceeded();
        if (alive && alive->isRunning())
            alive->abort();
    });
    // The server's error statuses come as the reply finishes. The same codes under a status that is
    // no error are the network layer's own failures in the middle of the body, after which the
    // reply would run on; it is ended from the event loop, not from inside the signal of the layer
    // that reported it, and then finishes with the error it reported.
    QObject::connect(reply, &QNetworkReply::errorOccurred, reply, [reply](QNetworkReply::NetworkError error) {
        const bool contentError
            = (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError)
            || error == QNetworkReply::ProtocolFailure;
        if (!contentError || reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() >= 400)
            return;
        QMetaObject::invokeMethod(
            reply,
            [reply] {
                if (reply->isRunning())
                    reply->abort();
            },
            Qt::QueuedConnection);
    });
}

bool VLReplySizeGuard::readWithin(QNetworkReply *reply, QByteArray &body, qint64 limit)
{
    // An ended reply is closed, and holds nothing more.
    if (reply->isOpen())
        body += reply->readAll();
    return body.size() <= limit;
}
