/*
 * Opens a library file and takes the order of its books, the books and the lists from the
 * archive's root dictionary. count() and read() share decode() and differ in the mode and cover
 * folder they give the coder, both set before anything is decoded. Every misfit leads to the same
 * end: nothing is answered.
 */
#include "import/readers/VLOLDLibrary.h"

#include "import/readers/VLKeyedUnarchiver.h"

namespace {

// The root's value, or an empty one of the same kind when the root lacks the key; nothing when it
// holds a value of another kind.
std::optional<QVariant> rootValue(const QVariantMap &root, const char *key, QMetaType::Type type)
{
    const QVariant value = root.value(QString::fromLatin1(key));
    if (!value.isValid())
        return QVariant(QMetaType(type));
    if (value.typeId() != type)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<VLOLDLibrary> VLOLDLibrary::count(const QByteArray &data)
{
    return decode(data, false, {});
}

std::optional<VLOLDLibrary> VLOLDLibrary::read(const QByteArray &data, const QString &coverFolder)
{
    return decode(data, true, coverFolder);
}

std::optional<VLOLDLibrary> VLOLDLibrary::decode(const QByteArray &data, bool fully, const QString &coverFolder)
{
    VLKeyedUnarchiver coder(data);
    coder.setShouldUnarchiveFully(fully);
    coder.setCoverFolder(coverFolder);
    const QVariant root = coder.decodeDictionaryForKey(QStringLiteral("root"));
    // A root that is no dictionary becomes an empty map here, so all three keys look merely
    // absent; the check of the root's own type below turns such a file away.
    const std::optional<QVariant> oids = rootValue(root.toMap(), "bookOids", QMetaType::QVariantList);
    const std::optional<QVariant> books = rootValue(root.toMap(), "bookDictionary", QMetaType::QVariantMap);
    const std::optional<QVariant> lists = rootValue(root.toMap(), "bookLists", QMetaType::QVariantList);
    bool holdsLibrary = !coder.hasFailed() && root.typeId() == QMetaType::QVariantMap && oids && books && lists;

    VLOLDLibrary library;
    if (holdsLibrary) {
        for (const QVariant &oid : oids->toList()) {
            // One oid that is no text spoils the whole library: "a" followed by 7 gives nothing,
            // not a library of one book.
            if (oid.typeId() != QMetaType::QString) {
                holdsLibrary = false;
                break;
            }
            library.bookOids.append(oid.toString());
        }
        library.bookDictionary = books->toMap();
        library.bookLists = lists->toList();
    }
    // Must come before finishDecoding(), which removes the written covers only of an archive taken
    // as broken.
    if (!holdsLibrary)
        coder.abandon();
    coder.finishDecoding();
    return holdsLibrary ? std::optional<VLOLDLibrary>(library) : std::nullopt;
}
