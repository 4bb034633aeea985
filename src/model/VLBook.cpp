#include "VLBook.h"

#include "VLItemXMLWriter.h"
#include "VLShopLinks.h"
#include "foundation/ArrayCategory.h"
#include "foundation/StringCategory.h"
#include "foundation/VLNumberFormatter.h"
#include "platform/VLBundle.h"
#include "platform/VLLocalizedString.h"

namespace {

const QString authorRoleEntity = QStringLiteral("VLAuthorRole");
const QString subjectEntity = QStringLiteral("VLSubject");
const QString authorDataKey = QStringLiteral("toAuthorData");
const QString subjectDataKey = QStringLiteral("toSubjectData");
const QString authorsKey = QStringLiteral("authors");
const QString authorRoleDictsKey = QStringLiteral("authorRoleDicts");
const QString locSubjectsKey = QStringLiteral("locSubjects");
const QString locClassificationKey = QStringLiteral("locClassification");
const QString deweyClassNumberKey = QStringLiteral("deweyClassNumber");
const QString volumeNumberKey = QStringLiteral("volumeNumber");
const QString nameKey = QStringLiteral("name");
const QString roleKey = QStringLiteral("role");
// A corporate author: shown by its name alone, never inverted.
const QString corporateRole = QStringLiteral("ent.");

// The attributes that the attribute dictionary carries as they are stored, in its order.
const QStringList dictionaryKeys = {"isbn", "lccn", "pages", "publisher", "locClassification", "deweyClassNumber",
    "volumeNumber", "editionNumber", "placePublished"};
// The attributes that clearing empties (the volume and the edition are not among them).
const QStringList clearableKeys = {"isbn", "lccn", "pages", "publisher", "deweyClassNumber", "placePublished"};

const QList<VLItem::ColumnTitle> displayColumns = {
    {"ISBN", "isbn"},
    {"LCCN", "lccn"},
    {"Pages", "pages"},
    {"Publisher", "publisher"},
    {"LOC Subjects", "locSubjects"},
    {"LOC Classification", "locClassification"},
    {"Authors", "authors"},
    {"Dewey Class", "deweyClassNumber"},
    {"Volume", "volumeNumber"},
    {"Edition", "editionNumber"},
    {"Place Published", "placePublished"},
    {"Read", "usedFlag"},
    {"Date Read", "dateUsed"},
    {"Date Published", "datePublished"},
    {"Original Date Published", "originalDatePublished"},
};

bool isRomanNumeral(QChar c)
{
    return VLBook::romanNumeralArray().contains(QString(c.toUpper()));
}

bool isDecimalDigit(QChar c)
{
    return c.isDigit();
}

// Classification letters: Unicode letters and marks.
bool isClassLetter(QChar c)
{
    return c.isLetter() || c.isMark();
}

// The length of the run of characters at the end of the text that pass the test, never reaching
// back to the index `stop` or before it.
template <typename Test> qsizetype trailingRunLength(const QString &text, Test test, qsizetype stop = -1)
{
    qsizetype start = text.size();
    while (start - 1 > stop && test(text.at(start - 1)))
        --start;
    return text.size() - start;
}

QString paddedToFour(const QString &digits)
{
    return digits.rightJustified(4, u'0');
}

} // namespace

// --- Class values -----------------------------------------------------------------------------------------

const VLNumberFormatter &VLBook::volumeFormatter()
{
    static const VLNumberFormatter formatter = [] {
        VLNumberFormatter made(QStringLiteral("000000"));
        made.setMinimum(0);
        return made;
    }();
    return formatter;
}

const QStringList &VLBook::romanNumeralArray()
{
    static const QStringList numerals = {"I", "V", "X", "L", "C", "D", "M"};
    return numerals;
}

const QVariantMap &VLBook::ddsDictionary()
{
    static const QVariantMap captions = VLBundle::propertyListForResource(QStringLiteral("DDS")).toMap();
    return captions;
}

// --- Item overrides ---------------------------------------------------------------------------------------

const VLKeyTable &VLBook::keyTable() const
{
    using Table = VLKeyTable;
    static const VLKeyTable table(VLItem::keyTable(),
        {
            Table::readWrite("authorRoleDicts", &VLBook::authorRoleDicts, &VLBook::setAuthorRoleDictsValue),
            Table::readWrite("authors", &VLBook::authors, &VLBook::setAuthorsValue),
            Table::readOnly("authorRoleOids", &VLBook::authorRoleOids),
            Table::readOnly("authorOids", &VLBook::authorOids),
            Table::readWrite("locSubjects", &VLBook::locSubjects, &VLBook::setLocSubjectsValue),
            Table::readOnly("subjectOids", &VLBook::subjectOids),
            Table::readOnly("authorsWithTypes", &VLBook::authorsWithTypes),
            Table::readOnly("authorsWithTypesByLastNameFirstName", &VLBook::authorsWithTypesByLastNameFirstName),
            Table::readOnly("firstAuthor", &VLBook::firstAuthor),
            Table::readOnly("firstAuthorByLastNameFirstname", &VLBook::firstAuthorByLastNameFirstname),
            Table::readOnly("firstLocSubject", &VLBook::firstLocSubject),
            Table::readOnly("deweyClassNumberPrefix", &VLBook::deweyClassNumberPrefix),
            Table::readOnly("deweyClassNumberDisplayString", &VLBook::deweyClassNumberDisplayString),
            Table::readOnly("volumeNumberSortable", &VLBook::volumeNumberSortable),
            Table::readOnly("locClassificationSortable", &VLBook::locClassificationSortable),
        });
    return table;
}

void VLBook::awakeFromInsert()
{
    VLItem::awakeFromInsert();
    m_authorRoleOids = {};
    m_subjectOids = {};
    updateAttributes();
}

void VLBook::awakeFromFetch()
{
    VLItem::awakeFromFetch();
    m_authorRoleOids = oidArrayForDataKey(authorDataKey);
    m_subjectOids = oidArrayForDataKey(subjectDataKey);
    updateAttributes();
}

void VLBook::updateAttributes()
{
    VLItem::updateAttributes();
    updateLocClassificationSortable();
    updateVolumeNumber();
    updateAuthors();
}

QStringList VLBook::itemCodeTypes() const
{
    return {QStringLiteral("isbn"), QStringLiteral("lccn")};
}

QString VLBook::xmlTagNameSingular() const
{
    return QStringLiteral("book");
}

QString VLBook::xmlData() const
{
    // The stored abbreviations of the roles are written as words.
    static const QHash<QString, QString> roleWords = {{QStringLiteral("ed."), QStringLiteral("editor")},
        {QStringLiteral("ill."), QStringLiteral("illustrator")},
        {QStringLiteral("trans."), QStringLiteral("translator")}, {QStringLiteral("ent."), QStringLiteral("entity")}};
    VLItemXMLWriter xml(VLItem::xmlData());
    xml.addText(QStringLiteral("isbn"), storedValue(QStringLiteral("isbn")));
    xml.addText(QStringLiteral("lccn"), storedValue(QStringLiteral("lccn")));
    xml.addRoleList(QStringLiteral("authors"), QStringLiteral("author"), authorRoleDicts(), roleWords);
    for (const char *key :
        {"publisher", "placePublished", "volumeNumber", "editionNumber", "deweyClassNumber", "locClassification"})
        xml.addText(QString::fromLatin1(key), storedValue(QString::fromLatin1(key)));
    xml.addList(QStringLiteral("locSubjects"), QStringLiteral("locSubject"), locSubjects());
    xml.addInteger(QStringLiteral("pages"), storedValue(QStringLiteral("pages")));
    addUseAndDates(xml,
        {QStringLiteral("read"), QStringLiteral("dateRead"), QStringLiteral("datePublished"),
            QStringLiteral("originalDatePublished")});
    return xml.body();
}

QString VLBook::exportToIPodStringForKey(const QString &key) const
{
    if (key == QLatin1String("authors"))
        return authors().isEmpty() ? QString() : joinedForNotes(authorsWithTypes());
    if (key == QLatin1String("locSubjects"))
        return joinedForNotes(locSubjects());
    return VLItem::exportToIPodStringForKey(key);
}

bool VLBook::containsString(const QString &text) const
{
    static const QList<SearchedKey> keys
        = {{QStringLiteral("publisher")}, {QStringLiteral("locClassification")}, {QStringLiteral("authors"), true},
            {QStringLiteral("locSubjects"), true}, {QStringLiteral("isbn")}, {QStringLiteral("lccn")}};
    return VLItem::containsString(text) || valuesContainString(keys, text);
}

QStringList VLBook::indexKeysSingle() const
{
    static const QStringList added = {QStringLiteral("publisher"), QStringLiteral("locClassification"),
        QStringLiteral("isbn"), QStringLiteral("lccn")};
    return VLItem::indexKeysSingle() + added;
}

QStringList VLBook::indexKeysMultiple() const
{
    static const QStringList added = {QStringLiteral("authors"), QStringLiteral("locSubjects")};
    return VLItem::indexKeysMultiple() + added;
}

QVariantList VLBook::urlDictionariesWithAssociateTag(const QString &associateTag) const
{
    return {VLShopLinks::isbnStoreLink(storedValue(QStringLiteral("isbn")).toString(), locale(), associateTag)};
}

QVariantMap VLBook::dictionary() const
{
    QVariantMap dictionary = VLItem::dictionary();
    addStoredValues(dictionary, dictionaryKeys);
    dictionary.insert(locSubjectsKey, VLCategory::arrayValue(locSubjects()));
    dictionary.insert(authorRoleDictsKey, authorRoleDicts());
    return dictionary;
}

void VLBook::handleDictionary(const QVariantMap &dictionary)
{
    VLItem::handleDictionary(dictionary);
    takeStoredValues(dictionary, {"isbn", "lccn", "pages", "publisher"});
    setLocSubjects(VLCategory::arrayValue(dictionary.value(locSubjectsKey)));
    takeStoredValues(dictionary, {locClassificationKey});
    updateLocClassificationSortable();

    // Plain names (a delimited-text row) win over role dictionaries; each becomes an author with
    // the empty role.
    if (dictionary.contains(authorsKey)) {
        QVariantList roleDictionaries;
        for (const QVariant &name : VLCategory::arrayValue(dictionary.value(authorsKey)))
            roleDictionaries.append(QVariantMap {{nameKey, name}, {roleKey, QStringLiteral("")}});
        setAuthorRoleDicts(roleDictionaries);
    } else {
        setAuthorRoleDicts(VLCategory::arrayValue(dictionary.value(authorRoleDictsKey)));
    }
    updateAuthors();

    takeStoredValues(dictionary, {deweyClassNumberKey, volumeNumberKey});
    updateVolumeNumber();
    takeStoredValues(dictionary, {"editionNumber", "placePublished"});
}

QVariantMap VLBook::dictionaryFromDisplayDictionary(const QVariantMap &displayDictionary) const
{
    QVariantMap dictionary = VLItem::dictionaryFromDisplayDictionary(displayDictionary);
    takeDisplayColumns(dictionary, displayDictionary, displayColumns);
    return dictionary;
}

void VLBook::clearAttributes(const QStringList &names)
{
    if (names.isEmpty())
        return;
    VLItem::clearAttributes(names);
    for (const QString &name : names) {
        if (clearableKeys.contains(name)) {
            setStoredValue(name, {});
        } else if (name == locClassificationKey) {
            setStoredValue(name, {});
            updateLocClassificationSortable();
        } else if (name == locSubjectsKey) {
            setLocSubjects({});
        } else if (name == authorsKey) {
            setAuthorRoleDicts({});
            updateAuthors();
        }
    }
}

// --- Authors ----------------------------------------------------------------------------------------------

QVariantList VLBook::authorRoleDicts() const
{
    return roleDictionariesForOids(m_authorRoleOids, authorRoleEntity);
}

void VLBook::setAuthorRoleDicts(const QVariantList &roleDictionaries)
{
    m_authorRoleOids = roleOidArrayForIncomingArray(roleDictionaries, authorRoleEntity, MissingRole::EmptyText);
    updateAuthorData();
}

void VLBook::setAuthorRoleDictsValue(const QVariant &roleDictionaries)
{
    setAuthorRoleDicts(VLCategory::arrayValue(roleDictionaries));
}

QStringList VLBook::authors() const
{
    return stringsForArray(authorRoleDicts(), nameKey);
}

void VLBook::setAuthors(const QVariantList &names)
{
    m_authorRoleOids = roleOidArrayForNames(names, authorRoleEntity);
    updateAuthorData();
}

void VLBook::setAuthorsValue(const QVariant &names)
{
    setAuthors(VLCategory::arrayValue(names));
}

QStringList VLBook::authorOids() const
{
    return namedEntityOidsForRoleOids(m_authorRoleOids, authorRoleEntity);
}

void VLBook::updateAuthorData()
{
    writeOidArray(m_authorRoleOids, authorDataKey);
}

// --- Citations --------------------------------------------------------------------------------------------

VLCitation VLBook::citation() const
{
    const auto text = [this](const char *key) { return storedValue(QLatin1String(key)).toString(); };
    VLCitation book;
    book.title = title();
    book.titleWithoutLeadingArticle = titleWithoutLeadingArticle();
    book.series = text("series");
    book.publisher = text("publisher");
    book.placePublished = text("placePublished");
    book.volumeNumber = text("volumeNumber");
    book.editionNumber = text("editionNumber");
    book.isbn = text("isbn");
    book.lccn = text("lccn");
    if (const QVariant pages = storedValue(QStringLiteral("pages")); pages.isValid())
        book.pages = pages.toLongLong();
    if (const QVariant published = year(); published.isValid())
        book.year = published.toLongLong();
    book.keywords = keywords();
    book.countryCode = locale();
    for (const QVariant &role : authorRoleDicts()) {
        const QVariantMap dictionary = role.toMap();
        book.authorRoles += {dictionary.value(nameKey).toString(), dictionary.value(roleKey).toString()};
    }
    book.authorsWithTypesByLastNameFirstName = authorsWithTypesByLastNameFirstName();
    return book;
}

QList<VLCitation::Run> VLBook::formatMLA() const
{
    return citation().formatMLA();
}

QString VLBook::formatBibtex() const
{
    return citation().formatBibtex();
}

QString VLBook::bibTexCode() const
{
    return citation().bibTexCode();
}

QString VLBook::bibTexFormattedString(const QString &text)
{
    return VLCitation::bibTexFormattedString(text);
}

// --- Subjects ---------------------------------------------------------------------------------------------

QStringList VLBook::locSubjects() const
{
    return namesForOids(m_subjectOids, subjectEntity);
}

void VLBook::setLocSubjects(const QVariantList &names)
{
    m_subjectOids = oidArrayForIncomingArray(names, subjectEntity);
    updateSubjectData();
}

void VLBook::setLocSubjectsValue(const QVariant &names)
{
    setLocSubjects(VLCategory::arrayValue(names));
}

void VLBook::updateSubjectData()
{
    writeOidArray(m_subjectOids, subjectDataKey);
}

// --- Derived values ---------------------------------------------------------------------------------------

QString VLBook::firstAuthor() const
{
    return firstOf(m_authorsWithTypes);
}

QString VLBook::firstAuthorByLastNameFirstname() const
{
    return firstOf(m_authorsWithTypesByLastNameFirstName);
}

QString VLBook::firstLocSubject() const
{
    return firstOf(locSubjects());
}

QString VLBook::deweyClassNumberPrefix() const
{
    const QVariant number = storedValue(deweyClassNumberKey);
    if (!number.isValid())
        return {};
    const QString text = number.toString();
    return text.size() < 3 ? VLCategory::digitsOnly(text) : text.left(3);
}

QString VLBook::deweyClassNumberDisplayString() const
{
    const QString prefix = deweyClassNumberPrefix();
    if (!VLCategory::containsNonWhitespace(prefix))
        return {};
    const QString caption = ddsDictionary().value(prefix).toString();
    return caption.isEmpty() ? prefix : prefix + u' ' + caption;
}

void VLBook::updateVolumeNumber()
{
    m_volumeNumberSortable = sortableVolumeNumber(storedValue(volumeNumberKey).toString());
}

void VLBook::updateLocClassificationSortable()
{
    m_locClassificationSortable = sortableLocClassification(storedValue(locClassificationKey).toString());
}

void VLBook::updateAuthors()
{
    m_authorsWithTypes.clear();
    m_authorsWithTypesByLastNameFirstName.clear();
    for (const QVariant &element : authorRoleDicts()) {
        const QVariantMap author = element.toMap();
        const QString name = VLCategory::stringByTrimmingWhitespace(author.value(nameKey).toString());
        const QString role = VLCategory::stringByTrimmingWhitespace(author.value(roleKey).toString());
        if (role == corporateRole) {
            m_authorsWithTypes.append(name);
            m_authorsWithTypesByLastNameFirstName.append(name);
            continue;
        }
        QString shown = name;
        QString lastNameFirst = nameLastNameFirst(name);
        if (VLCategory::containsNonWhitespace(role)) {
            const QString suffix = QStringLiteral(" (") + VLLocalizedString(role) + u')';
            shown += suffix;
            lastNameFirst += suffix;
        }
        m_authorsWithTypes.append(shown);
        m_authorsWithTypesByLastNameFirstName.append(lastNameFirst);
    }
}

// The number comes first and whatever stands before it after, so that volumes sort by number
// whatever word precedes it ("Vol. 9" before "Vol. 10", "IV" before "XII").
QString VLBook::sortableVolumeNumber(const QString &volumeNumber)
{
    if (volumeNumber.isEmpty())
        return volumeNumber;
    const QString trimmed = VLCategory::stringByTrimmingWhitespace(volumeNumber);
    if (trimmed.isEmpty())
        return volumeNumber;

    qint64 number = 0;
    qsizetype runLength = 0;
    if (isRomanNumeral(trimmed.back())) {
        runLength = trailingRunLength(trimmed, isRomanNumeral);
        number = VLCategory::arabicNumeralFromRomanNumeral(trimmed.right(runLength));
    } else if (isDecimalDigit(trimmed.back())) {
        runLength = trailingRunLength(trimmed, isDecimalDigit);
        number = VLCategory::integerValue(trimmed.right(runLength));
    }
    if (number <= 0)
        return volumeNumber;
    return volumeFormatter().stringFromNumber(double(number)) + trimmed.left(trimmed.size() - runLength);
}

// Class letters, the class number padded to four digits and the rest, so that "QA76" sorts before
// "QA100"; a volume in the rest ("vol. 12") is padded the same way.
QString VLBook::sortableLocClassification(const QString &classification)
{
    if (classification.size() < 2)
        return classification;

    QString letters;
    QString number;
    QString rest;
    bool hasClass = isClassLetter(classification.at(0));
    if (hasClass) {
        letters = classification.at(0);
        // Letters among the next two characters belong to the class; anything else there is passed
        // over without being kept.
        for (qsizetype i = 1; i < std::min<qsizetype>(3, classification.size()); ++i) {
            if (isClassLetter(classification.at(i)))
                letters += classification.at(i);
        }
        bool inDigits = false;
        for (qsizetype i = letters.size(); i < classification.size(); ++i) {
            const QChar c = classification.at(i);
            if (c.isDigit()) {
                number += c;
                inDigits = true;
            } else if (inDigits) {
                rest = classification.mid(i);
                break;
            } else if (!c.isSpace()) {
                hasClass = false;
                break;
            }
        }
        number = paddedToFour(number);
    }
    if (!hasClass) {
        letters.clear();
        number.clear();
        rest = classification;
    }

    if (const qsizetype volume = rest.indexOf(QStringLiteral("vol."), 0, Qt::CaseInsensitive); volume >= 0) {
        // The character right after "vol." separates it from the number and is never part of it.
        const qsizetype separator = volume + 4;
        const QString digits = rest.right(trailingRunLength(rest, isDecimalDigit, separator));
        rest = rest.size() >= separator + 1 ? rest.left(separator + 1) + paddedToFour(digits) : paddedToFour(digits);
    }

    return VLCategory::stringByTrimmingWhitespace(letters) + u' ' + VLCategory::stringByTrimmingWhitespace(number)
        + u' ' + VLCategory::stringByTrimmingWhitespace(rest);
}

// --- Attribute dictionary ---------------------------------------------------------------------------------

VLBook *VLBook::itemFromAttributeDictionary(const QVariantMap &dictionary, VLObjectContext *context)
{
    return dynamic_cast<VLBook *>(VLItem::itemFromAttributeDictionary(dictionary, context, QStringLiteral("VLBook")));
}

void VLBook::transferDataFromSourceDictionary(
    const QVariantMap &source, QVariantMap &destination, QVariantMap &orderDictionary, qint64 order)
{
    static const QStringList keys = {QStringLiteral("publisher"), QStringLiteral("volumeNumber"),
        QStringLiteral("editionNumber"), QStringLiteral("placePublished"), QStringLiteral("pages"),
        QStringLiteral("locClassification"), QStringLiteral("deweyClassNumber"), QStringLiteral("isbn"),
        QStringLiteral("lccn"), QStringLiteral("locSubjects")};
    VLItem::transferDataFromSourceDictionary(source, destination, orderDictionary, order);
    transferKeys(keys, source, destination, orderDictionary, order);
    // Sites name authors without roles; the item takes them as authors with the empty role.
    const QVariant names = source.value(authorsKey);
    if (!names.isValid() || !mayTransferKey(authorsKey, orderDictionary, order))
        return;
    QVariantList roleDictionaries;
    for (const QVariant &name : VLCategory::arrayValue(names))
        roleDictionaries.append(QVariantMap {{nameKey, name.toString()}, {roleKey, QStringLiteral("")}});
    destination.insert(authorRoleDictsKey, roleDictionaries);
    orderDictionary.insert(authorsKey, order);
}
