/*
 * Builds a keyed archive as a flat table of objects that point to one another by index. Adding a
 * value stores its parts first and then the value itself, and returns its index as a reference;
 * the record helpers are built on the same steps. archive() finally wraps the table and names the
 * root. A reference is an index into the table of the writer that made it, so it means nothing to
 * another writer.
 */
#include "KeyedArchiveWriter.h"

#include <QTimeZone>

namespace {

// NS.time counts seconds from this moment: midnight UTC on 2 January 2001 is stored as 86400.0.
const QDateTime archiveEpoch(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);

// Wraps the reference so that it fits into maps and lists, where add() recognises it by its type.
QVariant ref(VLPropertyListUid uid)
{
    return QVariant::fromValue(uid);
}

} // namespace

KeyedArchiveWriter::KeyedArchiveWriter()
{
    // Takes index 0, which add() returns for an invalid value; real objects start at 1.
    m_objects.append(QStringLiteral("$null"));
}

KeyedArchiveWriter::Ref KeyedArchiveWriter::append(const QVariant &stored)
{
    m_objects.append(stored);
    return Ref {quint64(m_objects.size() - 1)};
}

// Writes one class entry per name and reuses it, so objects of the same class share its index.
KeyedArchiveWriter::Ref KeyedArchiveWriter::classRef(const QString &className)
{
    if (const QVariant known = m_classes.value(className); known.isValid())
        return known.value<Ref>();
    const Ref made = append(QVariantMap {
        {QStringLiteral("$classname"), className},
        {QStringLiteral("$classes"), QVariantList {className, QStringLiteral("NSObject")}},
    });
    m_classes.insert(className, ref(made));
    return made;
}

KeyedArchiveWriter::Ref KeyedArchiveWriter::add(const QVariant &value)
{
    // A reference passes through unchanged, which lets callers mix objects already added with
    // plain values.
    if (value.metaType() == QMetaType::fromType<Ref>())
        return value.value<Ref>();
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return Ref {0};
    case QMetaType::QDateTime:
        return object(
            QStringLiteral("NSDate"), {{QStringLiteral("NS.time"), archiveEpoch.msecsTo(value.toDateTime()) / 1000.0}});
    case QMetaType::QStringList:
    case QMetaType::QVariantList: {
        QVariantList elements;
        // Elements enter the table before their array. On a new writer the list "a", "b" gives 1
        // and 2 to the strings, 3 to the NSArray class and 4 to the array. Equal elements are
        // stored again, not shared.
        for (const QVariant &element : value.toList())
            elements.append(ref(add(element)));
        return append(QVariantMap {
            {QStringLiteral("NS.objects"), elements},
            {QStringLiteral("$class"), ref(classRef(QStringLiteral("NSArray")))},
        });
    }
    // Keys and values go into two parallel lists, so the same position in both makes a pair.
    case QMetaType::QVariantMap: {
        QVariantList keys;
        QVariantList values;
        const QVariantMap map = value.toMap();
        for (auto entry = map.cbegin(); entry != map.cend(); ++entry) {
            keys.append(ref(add(entry.key())));
            values.append(ref(add(entry.value())));
        }
        return append(QVariantMap {
            {QStringLiteral("NS.keys"), keys},
            {QStringLiteral("NS.objects"), values},
            {QStringLiteral("$class"), ref(classRef(QStringLiteral("NSDictionary")))},
        });
    }
    case QMetaType::Int:
    case QMetaType::UInt:
        // Widened so that integers of either type are stored as one 64-bit type.
        return append(value.toLongLong());
    default:
        return append(value);
    }
}

KeyedArchiveWriter::Ref KeyedArchiveWriter::object(const QString &className, const QVariantMap &fields)
{
    QVariantMap stored;
    for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
        // The archiver kept numbers and NS.* contents within the object itself.
        const bool inline_ = field.key().startsWith(QLatin1String("NS."));
        // The key's prefix alone decides: an NS.* value goes in as given, while another becomes a
        // table entry and leaves a reference here.
        stored.insert(field.key(), inline_ ? field.value() : ref(add(field.value())));
    }
    stored.insert(QStringLiteral("$class"), ref(classRef(className)));
    return append(stored);
}

KeyedArchiveWriter::Ref KeyedArchiveWriter::book(const QVariantMap &keys)
{
    QVariantMap fields = keys;
    const QString loanKey = QStringLiteral("VellLendingContextKey");
    // A loan given as a map would otherwise be archived as an NSDictionary; it is turned into an
    // object of its own class first. A missing loan, or one that is already a reference, is left
    // alone.
    if (fields.value(loanKey).typeId() == QMetaType::QVariantMap)
        fields.insert(loanKey, ref(object(QStringLiteral("VLLendingContext"), fields.value(loanKey).toMap())));
    return object(QStringLiteral("VLBook"), fields);
}

KeyedArchiveWriter::Ref KeyedArchiveWriter::list(const QString &name, const QStringList &oids)
{
    // The books are named by their oid strings, not by references to the book objects.
    return object(QStringLiteral("VLBookList"),
        {{QStringLiteral("VellListNameKey"), name}, {QStringLiteral("VellListBookOidsKey"), oids},
            {QStringLiteral("VellListDocumentClassNameKey"), QStringLiteral("VLBookDocument")}});
}

KeyedArchiveWriter::Ref KeyedArchiveWriter::smartList(
    const QString &name, const QStringList &oids, const QVariantList &rules, bool anyRule)
{
    return object(QStringLiteral("VLSmartList"),
        {{QStringLiteral("VellListNameKey"), name}, {QStringLiteral("VellListBookOidsKey"), oids},
            {QStringLiteral("VellSmartListQualifiersKey"), rules},
            {QStringLiteral("VellSmartListAndOrFlagKey"), anyRule}});
}

KeyedArchiveWriter::Ref KeyedArchiveWriter::layout()
{
    return object(QStringLiteral("VLLayout"), {{QStringLiteral("VellLayoutColumnsKey"), QStringList {"title"}}});
}

// The books must be references from this writer to objects with a VellOidKey. That field holds a
// reference too, so the oid's text takes two look-ups: book entry, then string entry. When two
// books have the same oid, the later one replaces the earlier in the dictionary. The bookOids go
// in as given, without a comparison with the books.
KeyedArchiveWriter::Ref KeyedArchiveWriter::library(
    const QList<Ref> &books, const QStringList &bookOids, const QList<Ref> &lists)
{
    QVariantMap dictionary;
    for (const Ref book : books) {
        const QVariantMap fields = m_objects.at(qsizetype(book.value)).toMap();
        const Ref oid = fields.value(QStringLiteral("VellOidKey")).value<Ref>();
        dictionary.insert(m_objects.at(qsizetype(oid.value)).toString(), ref(book));
    }
    QVariantList listRefs;
    for (const Ref list : lists)
        listRefs.append(ref(list));
    return add(QVariantMap {
        {QStringLiteral("bookOids"), bookOids},
        {QStringLiteral("bookDictionary"), dictionary},
        {QStringLiteral("bookLists"), listRefs},
        {QStringLiteral("layout"), ref(layout())},
    });
}

// Leaves the table unchanged, so one writer can be archived in several formats. Objects the root
// does not reach are written as well.
QByteArray KeyedArchiveWriter::archive(Ref root, VLPropertyList::Format format, const QString &archiver) const
{
    return VLPropertyList::toData(
        QVariantMap {
            {QStringLiteral("$archiver"), archiver},
            {QStringLiteral("$version"), qlonglong(100000)},
            {QStringLiteral("$top"), QVariantMap {{QStringLiteral("root"), ref(root)}}},
            {QStringLiteral("$objects"), m_objects},
        },
        format);
}
