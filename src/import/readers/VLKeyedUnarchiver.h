#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// What a reader of the counting mode answers for an archived object: the class it stood for,
// with nothing of it decoded.
struct VLKeyedArchivePlaceholder
{
    QString className;
    bool operator==(const VLKeyedArchivePlaceholder &) const = default;
};
Q_DECLARE_METATYPE(VLKeyedArchivePlaceholder)

// Reads a keyed archive of the first version's library classes (a property list, XML or binary, of
// "$archiver", "$top" and "$objects") into plain values: dictionaries, arrays, texts, numbers, data
// and dates. Only the plain classes an archive keeps those in and the five library classes decode;
// each library class through its reader (VLOLDBook...), which answers a dictionary, or a
// placeholder when the archive is only being counted. No class is ever made from a name in the file.
//
// Anything the format does not allow (another archiver, another class, a reference outside
// "$objects", a reference back into an object still being decoded, nesting past maximumDepth)
// makes the whole archive hold nothing: hasFailed() answers true, every decode answers nothing and
// the cover files already written are removed. An object referred to twice is decoded once.
class VLKeyedUnarchiver
{
public:
    static constexpr int maximumDepth = 48;

    // How an archived class is read: with the unarchiver positioned on the archived object.
    using Reader = QVariant (*)(VLKeyedUnarchiver &coder);

    explicit VLKeyedUnarchiver(const QByteArray &data);
    ~VLKeyedUnarchiver();
    VLKeyedUnarchiver(const VLKeyedUnarchiver &) = delete;
    VLKeyedUnarchiver &operator=(const VLKeyedUnarchiver &) = delete;

    // The reader of a library class; nothing for any other name.
    static Reader classForClassName(const QString &className);

    // False (counting) after creation: the readers then decode no key of a book, list or loan.
    bool shouldUnarchiveFully() const { return m_fully; }
    void setShouldUnarchiveFully(bool fully) { m_fully = fully; }

    // Where the book reader writes the covers it finds, one file each; with none set, covers are
    // not read.
    QString coverFolder() const { return m_coverFolder; }
    void setCoverFolder(const QString &folder) { m_coverFolder = folder; }

    // The value archived under the key in the object being decoded ("$top" at first); nothing when
    // the key is absent or the archive is broken.
    QVariant decodeObjectForKey(const QString &key);
    // The same for a value archived as a plain dictionary; nothing, with nothing decoded, for an
    // object of any other class (a book decodes to a dictionary too, but is none).
    QVariant decodeDictionaryForKey(const QString &key);
    // The typed reads of the readers: nothing when the key is absent or holds another kind of value.
    // A number read as text becomes its digits; an array of texts takes numbers the same way and is
    // nothing when any element is something else.
    QVariant decodeTextForKey(const QString &key);
    QVariant decodeNumberForKey(const QString &key);
    QVariant decodeBoolForKey(const QString &key);
    QVariant decodeDateForKey(const QString &key);
    QVariant decodeDataForKey(const QString &key);
    QVariant decodeTextArrayForKey(const QString &key);
    // The moment of an archived date: seconds since the first moment of 2001, UTC; nothing for a
    // value no date could have.
    static QDateTime dateOfArchiveTime(double seconds);
    // A decoded value as text, by the same rule.
    static QVariant textOf(const QVariant &value);

    // Ends the reading; a broken archive's cover files are removed.
    void finishDecoding();

    bool hasFailed() const { return m_failed; }
    // Takes a well-formed archive that turned out to hold no library as broken, covers and all.
    void abandon() { m_failed = true; }
    // Writes a cover file into the cover folder under a new name; answers its path, or nothing.
    QString writeCoverFile(const QByteArray &bytes);

private:
    QVariant fail();
    QVariant decodeValue(const QVariant &value);
    QVariant decodeReference(quint64 uid);
    QVariant decodeObject(const QVariantMap &object, const QString &className);
    QVariant decodeArray(const QVariantMap &object);
    QVariant decodeDictionary(const QVariantMap &object);
    QString classNameOf(const QVariantMap &object);

    QVariantList m_objects;
    QList<QVariantMap> m_current;
    QSet<quint64> m_inProgress;
    QHash<quint64, QVariant> m_decoded;
    QStringList m_writtenFiles;
    QString m_coverFolder;
    bool m_fully = false;
    bool m_failed = false;
};
