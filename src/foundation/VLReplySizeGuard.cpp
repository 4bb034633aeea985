#include "foundation/VLReplySizeGuard.h"

#include <QNetworkReply>
#include <QPointer>
#include <memory>

void VLReplySizeGuard::guard(QNetworkReply *reply, qint64 limit, std::function<void()> exceeded)
{
    reply->setReadBufferSize(readBufferSize);
    auto fired = std::make_shared<bool>(false);
    const auto check = [reply, limit, fired, exceeded = std::move(exceeded)](qint64 received, qint64 declared) {
        if (*fired || (received <= limit && declared <= limit))
            return;
        *fired = true;
        const QPointer<QNetworkReply> alive(reply);
        exceeded();
        if (alive && alive->isRunning())
            alive->abort();
    };
    // The declared length ends the reply before its body is read at all.
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, check] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        if (length.isValid())
            check(0, length.toLongLong());
    });
    // What arrives is counted where it is read: aborting a reply from inside its own progress
    // signal leaves Qt's reply half ended, so that it never finishes.
}
