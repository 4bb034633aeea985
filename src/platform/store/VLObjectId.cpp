/*
 * Writes a permanent id as text and reads it back; both directions share the prefix and the "/p"
 * mark, so a change to one must be matched in the other.
 */
#include "platform/store/VLObjectId.h"

namespace {
const QString uriPrefix = QStringLiteral("x-vellumo-store:///");
} // namespace

QString VLObjectId::uriRepresentation() const
{
    if (isTemporary() || entityName.isEmpty())
        return {};
    return uriPrefix + entityName + QStringLiteral("/p") + QString::number(row);
}

VLObjectId VLObjectId::fromUriRepresentation(const QString &uri)
{
    if (!uri.startsWith(uriPrefix))
        return {};
    const QString path = uri.mid(uriPrefix.size());
    // The last "/p" splits the path, so an entity name that holds "/p" itself still reads back
    // whole.
    const qsizetype slash = path.lastIndexOf(QStringLiteral("/p"));
    if (slash <= 0)
        return {};
    bool ok = false;
    const qint64 row = path.mid(slash + 2).toLongLong(&ok);
    if (!ok || row <= 0)
        return {};
    return {path.left(slash), row};
}
