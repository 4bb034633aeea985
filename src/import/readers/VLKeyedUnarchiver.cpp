/*
 * Rebuilds the objects of a keyed archive, a property list whose "$objects" table holds them flat
 * and whose entries refer to each other by index. The constructor checks the frame and makes
 * "$top" the current object. A decode call looks its key up in the last of m_current, follows the
 * reference, and for an archived class of the program hands over to a reader, which calls back
 * here for its own keys. The first failure sets m_failed, after which nothing more is decoded.
 * finishDecoding comes last, since it empties m_current.
 */
#include "import/readers/VLKeyedUnarchiver.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTimeZone>
#include <QUuid>
#include <cmath>
#include <optional>

#include "import/readers/VLOLDBook.h"
#include "import/readers/VLOLDBookList.h"
#include "import/readers/VLOLDLayout.h"
#include "import/readers/VLOLDLendingContext.h"
#include "import/readers/VLOLDSmartList.h"
#include "platform/VLPropertyList.h"

namespace {

const QString archiverName = QStringLiteral("NSKeyedArchiver");
const QString nullMarker = QStringLiteral("$null");

// The types that can stand as they are, without a class entry. "$null" is a string and would pass
// too, so decodeReference tests for it first.
bool isScalar(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::QDateTime:
    case QMetaType::Bool:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool isDictionaryClass(const QString &className)
{
    return className == QLatin1String("NSDictionary") || className == QLatin1String("NSMutableDictionary");
}

// References have a metatype of their own, so a plain integer in the archive isn't mistaken for an
// index into the table.
std::optional<quint64> uidOf(const QVariant &value)
{
    if (value.metaType() != QMetaType::fromType<VLPropertyListUid>())
        return std::nullopt;
    return value.value<VLPropertyListUid>().value;
}

} // namespace

VLKeyedUnarchiver::VLKeyedUnarchiver(const QByteArray &data)
{
    const QVariantMap archive = VLPropertyList::fromData(data).toMap();
    const QVariant objects = archive.value(QStringLiteral("$objects"));
    const QVariant top = archive.value(QStringLiteral("$top"));
    // Data that isn't a property list dictionary gives an empty map here and so fails the same
    // tests.
    if (archive.value(QStringLiteral("$archiver")) != QVariant(archiverName)
        || objects.typeId() != QMetaType::QVariantList || top.typeId() != QMetaType::QVariantMap) {
        m_failed = true;
        return;
    }
    m_objects = objects.toList();
    m_current.append(top.toMap());
}

VLKeyedUnarchiver::~VLKeyedUnarchiver()
{
    // Removes the cover files of a failed archive even if finishDecoding wasn't called. If it was,
    // the list of files is already empty and nothing more happens.
    if (m_failed)
        finishDecoding();
}

// Gives a null reader for a class not listed, on which decodeObject fails the archive. A further
// archived class needs its entry here.
VLKeyedUnarchiver::Reader VLKeyedUnarchiver::classForClassName(const QString &className)
{
    static const QHash<QString, Reader> readers {
        {QStringLiteral("VLSmartList"), &VLOLDSmartList::initWithCoder},
        {QStringLiteral("VLBookList"), &VLOLDBookList::initWithCoder},
        {QStringLiteral("VLBook"), &VLOLDBook::initWithCoder},
        {QStringLiteral("VLLendingContext"), &VLOLDLendingContext::initWithCoder},
        {QStringLiteral("VLLayout"), &VLOLDLayout::initWithCoder},
    };
    return readers.value(className, nullptr);
}

QDateTime VLKeyedUnarchiver::dateOfArchiveTime(double seconds)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    // Past some three thousand years either way the value is no date the first version wrote.
    if (!std::isfinite(seconds) || std::abs(seconds) > 1.0e11)
        return {};
    // Milliseconds keep part of the fraction: 0.5 gives 500 ms after the reference. The range
    // check above also keeps the product, at most 1.0e14, well inside 64 bits.
    return reference.addMSecs(qint64(seconds * 1000.0));
}

// Marks the whole archive as failed and returns an invalid value, so that callers can fail and
// return in one statement.
QVariant VLKeyedUnarchiver::fail()
{
    m_failed = true;
    return {};
}

QVariant VLKeyedUnarchiver::decodeObjectForKey(const QString &key)
{
    if (m_failed || m_current.isEmpty())
        return {};
    // A missing key gives an invalid value here and doesn't fail the archive.
    return decodeValue(m_current.last().value(key));
}

QVariant VLKeyedUnarchiver::decodeDictionaryForKey(const QString &key)
{
    if (m_failed || m_current.isEmpty())
        return {};
    const std::optional<quint64> uid = uidOf(m_current.last().value(key));
    // Left to the plain path, where decodeReference fails the archive on an index outside the
    // table.
    if (!uid || *uid >= quint64(m_objects.size()))
        return decodeObjectForKey(key);
    const QVariant &stored = m_objects.at(qsizetype(*uid));
    // The class is looked at before anything is decoded, so an object of another class gives
    // nothing without its reader running, and an unknown class here doesn't fail the archive.
    if (stored.typeId() != QMetaType::QVariantMap || !isDictionaryClass(classNameOf(stored.toMap())))
        return {};
    return decodeReference(*uid);
}

QVariant VLKeyedUnarchiver::decodeValue(const QVariant &value)
{
    if (!value.isValid())
        return {};
    if (const std::optional<quint64> uid = uidOf(value))
        return decodeReference(*uid);
    // Numbers and flags may stand in the object itself; collections never do.
    return isScalar(value) ? value : QVariant();
}

QVariant VLKeyedUnarchiver::decodeReference(quint64 uid)
{
    if (m_failed)
        return {};
    if (uid >= quint64(m_objects.size()))
        return fail();
    // An object referred to from several places is decoded once, and its reader runs once; later
    // references get the stored result.
    if (const auto decoded = m_decoded.constFind(uid); decoded != m_decoded.cend())
        return *decoded;
    // An object met again while still being decoded means a cycle: A holding B holding A fails at
    // the second A. The set's size is also the nesting depth, and its limit keeps the recursion
    // from exhausting the stack.
    if (m_inProgress.contains(uid) || m_inProgress.size() >= maximumDepth)
        return fail();

    const QVariant &stored = m_objects.at(qsizetype(uid));
    QVariant result;
    // The archive's null is a valid, empty result and is remembered like others, unlike an invalid
    // value from a failure.
    if (stored == QVariant(nullMarker)) {
        result = QVariant();
    } else if (isScalar(stored)) {
        result = stored;
    } else if (stored.typeId() == QMetaType::QVariantMap) {
        const QVariantMap object = stored.toMap();
        // Entered before the contents are decoded, so that a reference back to this object is
        // noticed, and taken out afterwards so that siblings don't count towards the depth.
        m_inProgress.insert(uid);
        const QString className = classNameOf(object);
        result = m_failed ? QVariant() : decodeObject(object, className);
        m_inProgress.remove(uid);
    } else {
        return fail();
    }
    // Stops a partly decoded object from being remembered as a finished one.
    if (m_failed)
        return {};
    m_decoded.insert(uid, result);
    return result;
}

// The "$class" of an object is itself a reference, to a table entry whose "$classname" holds the
// name. A break anywhere on that way fails the archive, so callers must look at m_failed before
// using the empty name.
QString VLKeyedUnarchiver::classNameOf(const QVariantMap &object)
{
    const std::optional<quint64> classUid = uidOf(object.value(QStringLiteral("$class")));
    if (!classUid || *classUid >= quint64(m_objects.size())) {
        fail();
        return {};
    }
    const QVariant className = m_objects.at(qsizetype(*classUid)).toMap().value(QStringLiteral("$classname"));
    if (className.typeId() != QMetaType::QString) {
        fail();
        return {};
    }
    return className.toString();
}

QVariant VLKeyedUnarchiver::decodeObject(const QVariantMap &object, const QString &className)
{
    if (className == QLatin1String("NSArray") || className == QLatin1String("NSMutableArray"))
        return decodeArray(object);
    if (isDictionaryClass(className))
        return decodeDictionary(object);
    if (className == QLatin1String("NSString") || className == QLatin1String("NSMutableString")) {
        const QVariant text = object.value(QStringLiteral("NS.string"));
        return text.typeId() == QMetaType::QString ? text : fail();
    }
    if (className == QLatin1String("NSData") || className == QLatin1String("NSMutableData")) {
        const QVariant data = object.value(QStringLiteral("NS.data"));
        return data.typeId() == QMetaType::QByteArray ? data : fail();
    }
    if (className == QLatin1String("NSDate")) {
        const QVariant time = object.value(QStringLiteral("NS.time"));
        // Both number types are taken, so a time stored as a whole number is read too.
        if (time.typeId() != QMetaType::Double && time.typeId() != QMetaType::LongLong)
            return fail();
        const QDateTime date = dateOfArchiveTime(time.toDouble());
        return date.isValid() ? QVariant(date) : fail();
    }
    if (className == nullMarker)
        return {};
    const Reader reader = classForClassName(className);
    if (!reader)
        return fail();
    // While the reader runs, its keys are looked up in this object. Taking it off again afterwards
    // lets the enclosing object's reader go on with its own remaining keys.
    m_current.append(object);
    QVariant result = reader(*this);
    m_current.removeLast();
    return result;
}

QVariant VLKeyedUnarchiver::decodeArray(const QVariantMap &object)
{
    const QVariant elements = object.value(QStringLiteral("NS.objects"));
    if (elements.typeId() != QMetaType::QVariantList)
        return fail();
    QVariantList result;
    for (const QVariant &element : elements.toList()) {
        // A null element stays in the list as an invalid value, so the positions of the others
        // don't shift.
        result.append(decodeValue(element));
        if (m_failed)
            return {};
    }
    return result;
}

QVariant VLKeyedUnarchiver::decodeDictionary(const QVariantMap &object)
{
    const QVariant keys = object.value(QStringLiteral("NS.keys"));
    const QVariant values = object.value(QStringLiteral("NS.objects"));
    if (keys.typeId() != QMetaType::QVariantList || values.typeId() != QMetaType::QVariantList)
        return fail();
    const QVariantList keyList = keys.toList();
    const QVariantList valueList = values.toList();
    // Keys and values are two parallel lists, paired by index: keys "a", "b" with values 1, 2 give
    // a=1, b=2. Unequal lengths leave no sure pairing. If a key occurs twice, the later value
    // replaces the earlier.
    if (keyList.size() != valueList.size())
        return fail();
    QVariantMap result;
    for (qsizetype index = 0; index < keyList.size(); ++index) {
        const QVariant key = decodeValue(keyList.at(index));
        if (m_failed || key.typeId() != QMetaType::QString)
            return fail();
        const QVariant value = decodeValue(valueList.at(index));
        if (m_failed)
            return {};
        result.insert(key.toString(), value);
    }
    return result;
}

// Stores a cover under a random name and returns its path, or an empty value when there is no
// folder, m_fully is off or the write fails. None of these fails the archive.
QString VLKeyedUnarchiver::writeCoverFile(const QByteArray &bytes)
{
    if (m_coverFolder.isEmpty() || !m_fully)
        return {};
    const QString path = QDir(m_coverFolder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces).toLower());
    QSaveFile file(path);
    // QSaveFile puts the file at its path on commit, so a short write leaves no partial cover
    // there.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return {};
    // Noted after the commit, so that finishDecoding can take the file back if a later object
    // fails the archive.
    m_writtenFiles.append(path);
    return path;
}

void VLKeyedUnarchiver::finishDecoding()
{
    // After a success the cover files stay, since the decoded values may carry their paths.
    if (m_failed) {
        for (const QString &path : std::as_const(m_writtenFiles))
            QFile::remove(path);
        m_writtenFiles.clear();
    }
    m_current.clear();
    m_decoded.clear();
}

// Numbers become text, so 1984 gives "1984" and 2.5 gives "2.5"; flags, dates, data and
// collections give an invalid value.
QVariant VLKeyedUnarchiver::textOf(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value;
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        return QString::number(value.toDouble());
    default:
        return {};
    }
}

QVariant VLKeyedUnarchiver::decodeTextForKey(const QString &key)
{
    return textOf(decodeObjectForKey(key));
}

QVariant VLKeyedUnarchiver::decodeNumberForKey(const QString &key)
{
    const QVariant value = decodeObjectForKey(key);
    switch (value.typeId()) {
    case QMetaType::LongLong:
    // A flag counts as 0 or 1, while a fractional number keeps its type and fraction. Infinity and
    // NaN are left out.
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::Double:
        return std::isfinite(value.toDouble()) ? value : QVariant();
    default:
        return {};
    }
}

QVariant VLKeyedUnarchiver::decodeBoolForKey(const QString &key)
{
    const QVariant number = decodeNumberForKey(key);
    // A missing or unusable value stays invalid instead of turning into false, so the caller can
    // tell the two apart.
    return number.isValid() ? QVariant(number.toDouble() != 0.0) : QVariant();
}

QVariant VLKeyedUnarchiver::decodeDateForKey(const QString &key)
{
    const QVariant value = decodeObjectForKey(key);
    // A value of another type is left out without failing the archive.
    return value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid() ? value : QVariant();
}

QVariant VLKeyedUnarchiver::decodeDataForKey(const QString &key)
{
    const QVariant value = decodeObjectForKey(key);
    return value.typeId() == QMetaType::QByteArray ? value : QVariant();
}

QVariant VLKeyedUnarchiver::decodeTextArrayForKey(const QString &key)
{
    const QVariant value = decodeObjectForKey(key);
    if (value.typeId() != QMetaType::QVariantList)
        return {};
    QStringList texts;
    for (const QVariant &element : value.toList()) {
        const QVariant text = textOf(element);
        // One element that is neither text nor number drops the whole list, since skipping it
        // would shift the rest. An empty array gives a valid, empty list.
        if (!text.isValid())
            return {};
        texts.append(text.toString());
    }
    return texts;
}
