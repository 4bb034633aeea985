/*
 * Supplies what sets books apart from other items: key tables, XML and notes export, citations,
 * merging of fetched results, and values derived from the stored ones. Two kinds of derived values
 * are kept in the object: m_authorTexts, filled by updateAuthors(), and m_sortableCodes, which
 * holds the sortable forms of volume number and classification. Both must be remade after their
 * stored source changes; updateAttributes() does so for all of them, while clearAttributes() and
 * the refresh hook of the author list handle single changes. The citation methods copy the book
 * into a VLCitation and leave the formatting to it.
 */
#include "model/VLBook.h"

#include "foundation/ArrayCategory.h"
#include "foundation/StringCategory.h"
#include "foundation/VLNumberFormatter.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItemXMLWriter.h"
#include "model/VLRoleRecord.h"
#include "model/VLShopLinks.h"
#include "platform/VLBundle.h"
#include "platform/VLLocalizedString.h"

namespace {

namespace Key = VLAttributeKey;

// A corporate author: shown by its name alone, never inverted.
const QString corporateRole = QStringLiteral("ent.");

// Author names as the role dictionaries of authors with the empty role. Each dictionary is made
// in one piece, its two keys placed in order, rather than copied from an unnamed one and then
// searched for its name.
QVariant authorRoleDictionaries(const QVariant &names)
{
    // One shared value serves as the role of every author made here.
    static const QVariant emptyRole(QStringLiteral(""));
    const QVariantList nameList = VLCategory::arrayValue(names);
    QVariantList roleDictionaries;
    roleDictionaries.reserve(nameList.size());
    for (const QVariant &name : nameList) {
        std::map<QString, QVariant> author;
        // The hint at the end is right because "name" sorts before "role", so each insertion takes
        // constant time. With the keys in another order the map would still be correct, but each
        // misplaced hint would cost a search.
        author.emplace_hint(author.end(), Key::name, name.toString());
        author.emplace_hint(author.end(), Key::role, emptyRole);
        roleDictionaries.append(QVariant(QVariantMap(std::move(author))));
    }
    return roleDictionaries;
}

bool isRomanNumeral(QChar c)
{
    // Lower case counts as well, as the character is raised before the comparison with the
    // one-letter entries.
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
    // Start is the index of the first character of the run found so far. Checking it against stop
    // before reading the character also keeps the index from going below zero with the default of
    // -1. For "Vol. 12" and the digit test, start moves from 7 to 5 and the result is 2.
    qsizetype start = text.size();
    while (start - 1 > stop && test(text.at(start - 1)))
        --start;
    return text.size() - start;
}

QString paddedToFour(const QString &digits)
{
    // "76" becomes "0076" and empty text becomes "0000"; a number of more than four digits is left
    // whole, as rightJustified() does not cut here.
    return digits.rightJustified(4, u'0');
}

} // namespace

// --- Class values -----------------------------------------------------------------------------------------

const VLNumberFormatter &VLBook::volumeFormatter()
{
    // Built once by the lambda because the minimum has to be set after construction. The sortable
    // numbers are compared as text, which is why they go through a fixed pattern of zeros.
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
    // Loaded at the first request and kept. If the resource yields no map, toMap() gives an empty
    // one and the Dewey display falls back to the bare prefix.
    static const QVariantMap captions = VLBundle::propertyListForResource(QStringLiteral("DDS")).toMap();
    return captions;
}

// --- Item overrides ---------------------------------------------------------------------------------------

const VLItem::KindTable &VLBook::kindTable() const
{
    // The refresh hook of the author list casts the item to VLBook without a check, so this table
    // must be used with books alone. The hook is there because the author texts are kept
    // separately from the role records and would otherwise go on showing the former authors.
    static const KindTable table = {
        .xmlTagNameSingular = QStringLiteral("book"),
        .itemCodeTypes = {Key::isbn, Key::lccn},
        .dictionaryKeys = {Key::isbn, Key::lccn, Key::pages, Key::publisher, Key::locClassification,
            Key::deweyClassNumber, Key::volumeNumber, Key::editionNumber, Key::placePublished},
        // The classification is cleared with its sort key (clearAttributes); the volume and the
        // edition are not clearable.
        .clearableKeys = {Key::isbn, Key::lccn, Key::pages, Key::publisher, Key::deweyClassNumber,
            Key::placePublished},
        .indexKeysSingle = {Key::publisher, Key::locClassification, Key::isbn, Key::lccn},
        .indexKeysMultiple = {Key::authors, Key::locSubjects},
        .displayColumns = {
            {"ISBN", Key::isbn},
            {"LCCN", Key::lccn},
            {"Pages", Key::pages},
            {"Publisher", Key::publisher},
            {"LOC Subjects", Key::locSubjects},
            {"LOC Classification", Key::locClassification},
            {"Authors", Key::authors},
            {"Dewey Class", Key::deweyClassNumber},
            {"Volume", Key::volumeNumber},
            {"Edition", Key::editionNumber},
            {"Place Published", Key::placePublished},
            {"Read", Key::usedFlag},
            {"Date Read", Key::dateUsed},
            {"Date Published", Key::datePublished},
            {"Original Date Published", Key::originalDatePublished},
        },
        .lists = {
            {.key = Key::authorRoleDicts, .dataKey = QStringLiteral("toAuthorData"),
                .roleEntity = QStringLiteral("VLAuthorRole"), .missingRole = MissingRole::EmptyText,
                .namesKey = Key::authors, .clearedName = Key::authors,
                // Plain names (a delimited-text row) win over role dictionaries; each becomes an
                // author with the empty role.
                .alternateKey = Key::authors, .alternateWins = true,
                .refresh = [](VLItem &book) { static_cast<VLBook &>(book).updateAuthors(); }},
            {.key = Key::locSubjects, .dataKey = QStringLiteral("toSubjectData"),
                .entity = QStringLiteral("VLSubject"), .clearedName = Key::locSubjects},
        },
    };
    return table;
}

const VLKeyTable &VLBook::keyTable() const
{
    using Table = VLKeyTable;
    // The plain author names are a second view of the role list, not a list stored beside it. The
    // sortable codes and author texts are read-only because they are computed from other
    // attributes, and a value written to them would be lost at the next update.
    static const VLKeyTable table(VLItem::keyTable(),
        {
            listEntry(Key::authorRoleDicts),
            listNamesEntry(Key::authors, Key::authorRoleDicts),
            Table::readOnly("authorRoleOids", &VLBook::authorRoleOids),
            Table::readOnly("authorOids", &VLBook::authorOids),
            listEntry(Key::locSubjects),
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

void VLBook::updateAttributes()
{
    // The base class goes first, then the book's derived values are remade from what is stored.
    // The two sortable codes may be updated in either order, as each update passes the other code
    // through unchanged.
    VLItem::updateAttributes();
    updateLocClassificationSortable();
    updateVolumeNumber();
    updateAuthors();
}

QString VLBook::xmlData() const
{
    // The stored abbreviations of the roles are written as words.
    static const QHash<QString, QString> roleWords = {{QStringLiteral("ed."), QStringLiteral("editor")},
        {QStringLiteral("ill."), QStringLiteral("illustrator")},
        {QStringLiteral("trans."), QStringLiteral("translator")}, {QStringLiteral("ent."), QStringLiteral("entity")}};
    // The base item's XML comes first, and the book's elements are appended in the order of the
    // calls below.
    VLItemXMLWriter xml(VLItem::xmlData());
    xml.addText(Key::isbn, storedValue(Key::isbn));
    xml.addText(Key::lccn, storedValue(Key::lccn));
    xml.addRoleList(Key::authors, QStringLiteral("author"), authorRoleDicts(), roleWords);
    for (const QString &key : {Key::publisher, Key::placePublished, Key::volumeNumber, Key::editionNumber,
             Key::deweyClassNumber, Key::locClassification})
        xml.addText(key, storedValue(key));
    xml.addList(Key::locSubjects, QStringLiteral("locSubject"), locSubjects());
    xml.addInteger(Key::pages, storedValue(Key::pages));
    addUseAndDates(xml,
        {QStringLiteral("read"), QStringLiteral("dateRead"), QStringLiteral("datePublished"),
            QStringLiteral("originalDatePublished")});
    return xml.body();
}

QString VLBook::exportToIPodStringForKey(const QString &key) const
{
    // Authors are exported with their roles in brackets, taken from the prepared author texts
    // rather than from the plain names. A book without authors gives a null text before anything
    // is joined.
    if (key == Key::authors)
        return authors().isEmpty() ? QString() : joinedForNotes(authorsWithTypes());
    if (key == Key::locSubjects)
        return joinedForNotes(locSubjects());
    return VLItem::exportToIPodStringForKey(key);
}

QVariantList VLBook::urlDictionariesWithAssociateTag(const QString &associateTag) const
{
    // The list has one link even when the book has no ISBN; the missing value is then passed on as
    // empty text.
    return {VLShopLinks::isbnStoreLink(storedValue(Key::isbn).toString(), locale(), associateTag)};
}

void VLBook::clearAttributes(const QStringList &names)
{
    // The base class deals with the names that need no more than the kind table. The
    // classification is missing from its clearable keys because its sortable form has to be remade
    // as well; otherwise the book would still sort by the cleared value.
    VLItem::clearAttributes(names);
    if (names.contains(Key::locClassification)) {
        setStoredValue(Key::locClassification, {});
        updateLocClassificationSortable();
    }
}

// --- Authors ----------------------------------------------------------------------------------------------

// --- Citations --------------------------------------------------------------------------------------------

VLCitation VLBook::citation() const
{
    // A missing attribute becomes empty text here, so the text fields of the citation need no
    // check for validity.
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
    // Pages and year are set just when there is a value. Converting an invalid one would give 0,
    // which could not be told from a real number in the citation.
    if (const QVariant pages = storedValue(Key::pages); pages.isValid())
        book.pages = pages.toLongLong();
    if (const QVariant published = year(); published.isValid())
        book.year = published.toLongLong();
    book.keywords = keywords();
    book.countryCode = locale();
    // Name and role stay paired and in the order of the role list, so the citation can treat an
    // editor differently from an author.
    for (const QVariant &role : authorRoleDicts()) {
        const QVariantMap dictionary = role.toMap();
        book.authorRoles += {dictionary.value(Key::name).toString(), dictionary.value(Key::role).toString()};
    }
    book.authorsWithTypesByLastNameFirstName = authorsWithTypesByLastNameFirstName();
    return book;
}

QList<VLCitation::Run> VLBook::formatMLA() const
{
    // This and the next two methods gather a new citation at each call, so the result follows the
    // book's present values and there is no kept citation to bring up to date.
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

// --- Derived values ---------------------------------------------------------------------------------------

QString VLBook::firstAuthor() const
{
    // The texts come in two halves of authorCount() entries each, names as given and then names
    // with the last name first. The count is checked first because first() must not be called on
    // an empty list.
    return authorCount() > 0 ? m_authorTexts.first() : QString();
}

QString VLBook::firstAuthorByLastNameFirstname() const
{
    // The second half begins at the index equal to the author count: with three authors there are
    // six texts, and entry 3 is the first author again, last name first.
    return authorCount() > 0 ? m_authorTexts.at(authorCount()) : QString();
}

QString VLBook::firstLocSubject() const
{
    return firstOf(locSubjects());
}

QString VLBook::deweyClassNumberPrefix() const
{
    // Gives the part of the number by which the captions are looked up: "813.54" yields "813".
    // Text of fewer than three characters goes through digitsOnly() instead, while longer text is
    // cut without looking at what the three characters are.
    const QVariant number = storedValue(Key::deweyClassNumber);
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
    // A class without a caption is shown by its prefix alone; otherwise the two are joined with a
    // space.
    const QString caption = ddsDictionary().value(prefix).toString();
    return caption.isEmpty() ? prefix : prefix + u' ' + caption;
}

void VLBook::updateVolumeNumber()
{
    // Both codes are set together, so the classification's present code is handed back unchanged.
    setSortableCodes(sortableVolumeNumber(storedValue(Key::volumeNumber).toString()), locClassificationSortable());
}

void VLBook::updateLocClassificationSortable()
{
    // The mirror image of updateVolumeNumber(): the volume's present code is handed back, and
    // leaving it empty would erase it.
    setSortableCodes(volumeNumberSortable(), sortableLocClassification(storedValue(Key::locClassification).toString()));
}

void VLBook::setSortableCodes(QString volumeNumber, QString locClassification)
{
    // A book with neither code holds no SortableCodes object, which saves memory in large
    // libraries. A null pointer thus stands for two empty codes, and code that reads
    // m_sortableCodes must allow for it.
    if (volumeNumber.isEmpty() && locClassification.isEmpty()) {
        m_sortableCodes.reset();
        return;
    }
    if (!m_sortableCodes)
        m_sortableCodes = std::make_unique<SortableCodes>();
    // The parameters are the method's own copies, so a text that was read from this same object
    // just before stays intact while the fields are overwritten.
    m_sortableCodes->volumeNumber = std::move(volumeNumber);
    m_sortableCodes->locClassification = std::move(locClassification);
}

void VLBook::updateAuthors()
{
    // Emptied before anything else, so that a book whose last author was removed ends with no
    // texts when the method returns early below.
    m_authorTexts = QStringList();
    // Made once for every book that names the record: the trimmed name, the name last name first
    // (the name itself for a corporate author) and the trimmed role when it is shown in brackets
    // (none for a corporate author or a blank role). The role's words are looked up per book, as
    // the translation in use may change while the record's texts are kept.
    const VLRoleRecord::TextsMaker parts = [](const VLRoleRecord &record) {
        const QString name = VLCategory::stringByTrimmingWhitespace(roleListName(record));
        const QString role = VLCategory::stringByTrimmingWhitespace(roleListRole(record));
        // For a corporate author both name texts are the same and the role is empty, so it reads
        // alike in both halves and gets no brackets. The comparison uses the trimmed role but is
        // exact in case.
        if (role == corporateRole)
            return VLRoleRecord::Texts {name, name, QString()};
        return VLRoleRecord::Texts {
            name, nameLastNameFirst(name), VLCategory::containsNonWhitespace(role) ? role : QString()};
    };
    const RoleTexts authors = roleTexts(Key::authorRoleDicts, parts);
    if (authors.isEmpty())
        return;
    // Each author takes two texts, one in each half.
    m_authorTexts.reserve(2 * authors.size());
    // The name, then the name last name first.
    for (const qsizetype part : {0, 1}) {
        // The part is the outer loop so that each half is contiguous: authors A and B give A, B, A
        // inverted, B inverted. With the loops exchanged the halves would interleave, and
        // firstAuthorByLastNameFirstname() would pick the wrong entry.
        for (const VLRoleRecord::Texts *texts : authors) {
            const QString &shownRole = texts->at(2);
            if (shownRole.isEmpty())
                m_authorTexts.append(texts->at(part));
            else
                m_authorTexts.append(texts->at(part) + QStringLiteral(" (") + VLLocalizedString(shownRole) + u')');
        }
    }
}

// The number comes first and whatever stands before it after, so that volumes sort by number
// whatever word precedes it ("Vol. 9" before "Vol. 10", "IV" before "XII").
QString VLBook::sortableVolumeNumber(const QString &volumeNumber)
{
    if (volumeNumber.isEmpty())
        return volumeNumber;
    // Trailing blanks would hide the number, as the search below starts from the last character.
    // Where no number is found, the text is returned as stored, blanks included.
    const QString trimmed = VLCategory::stringByTrimmingWhitespace(volumeNumber);
    if (trimmed.isEmpty())
        return volumeNumber;

    qint64 number = 0;
    qsizetype runLength = 0;
    // The last character decides between a Roman and a decimal number, and the run of the same
    // sort before it is taken as the number. "Vol. IV" has the run "IV" of length 2, giving 4.
    if (isRomanNumeral(trimmed.back())) {
        runLength = trailingRunLength(trimmed, isRomanNumeral);
        number = VLCategory::arabicNumeralFromRomanNumeral(trimmed.right(runLength));
    } else if (isDecimalDigit(trimmed.back())) {
        runLength = trailingRunLength(trimmed, isDecimalDigit);
        number = VLCategory::integerValue(trimmed.right(runLength));
    }
    // Covers text that ends in neither sort of numeral, where number is still 0, as well as a
    // volume numbered zero. Such text is its own sort key.
    if (number <= 0)
        return volumeNumber;
    // "Vol. 12" gives the formatted 12 followed by "Vol. ", so volumes of equal number are ordered
    // by the words before it.
    return volumeFormatter().stringFromNumber(double(number)) + trimmed.left(trimmed.size() - runLength);
}

// Class letters, the class number padded to four digits and the rest, so that "QA76" sorts before
// "QA100"; a volume in the rest ("vol. 12") is padded the same way.
QString VLBook::sortableLocClassification(const QString &classification)
{
    // A single character has no room for a class and a number; it and empty text are returned
    // without the three-part form used below.
    if (classification.size() < 2)
        return classification;

    QString letters;
    QString number;
    QString rest;
    // "QA76.9" is split into "QA", "76" and ".9", which gives "QA 0076 .9". Text that does not
    // start with a letter skips the split and goes into the rest whole.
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
        // Blanks between letters and digits are skipped, so "QA 76" is read like "QA76". The first
        // other character after the digits starts the rest. Any such character before a digit
        // means that this is no class: "Fiction" yields the letters "Fic" and then fails at "t".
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
        // A class without a number gets "0000" and so sorts before the numbered classes of the
        // same letters.
        number = paddedToFour(number);
    }
    if (!hasClass) {
        // Letters gathered before the attempt failed are dropped, since the rest now holds the
        // entire text and they would appear twice.
        letters.clear();
        number.clear();
        rest = classification;
    }

    // With "QA76.9 vol. 12" the rest is ".9 vol. 12": "vol." is found at 3 and the separator is at
    // 7. The digits "12" are padded behind the first eight characters, giving ".9 vol. 0012", so
    // that volume 2 sorts before volume 12.
    if (const qsizetype volume = rest.indexOf(QStringLiteral("vol."), 0, Qt::CaseInsensitive); volume >= 0) {
        // The character right after "vol." separates it from the number and is never part of it.
        const qsizetype separator = volume + 4;
        const QString digits = rest.right(trailingRunLength(rest, isDecimalDigit, separator));
        rest = rest.size() >= separator + 1 ? rest.left(separator + 1) + paddedToFour(digits) : paddedToFour(digits);
    }

    // The two spaces are written even around empty parts. A space sorts before letters and digits,
    // so "Q" comes before "QA" whatever their numbers, and text without a class, which starts with
    // two spaces, comes before all classes.
    return VLCategory::stringByTrimmingWhitespace(letters) + u' ' + VLCategory::stringByTrimmingWhitespace(number)
        + u' ' + VLCategory::stringByTrimmingWhitespace(rest);
}

// --- Attribute dictionary ---------------------------------------------------------------------------------

VLBook *VLBook::itemFromAttributeDictionary(const QVariantMap &dictionary, VLObjectContext *context)
{
    // Null if the base class returns null or an object that is not a book.
    return dynamic_cast<VLBook *>(VLItem::itemFromAttributeDictionary(dictionary, context, QStringLiteral("VLBook")));
}

const VLMergedKeys &VLBook::mergedKeys()
{
    // Sites name authors without roles; the item takes them as authors with the empty role.
    static const VLMergedKeys keys = withTransferredKeys(
        {Key::publisher, Key::volumeNumber, Key::editionNumber, Key::placePublished, Key::pages, Key::locClassification,
            Key::deweyClassNumber, Key::isbn, Key::lccn, Key::locSubjects},
        {{Key::authors, Key::authorRoleDicts, &authorRoleDictionaries}});
    return keys;
}

void VLBook::transferDataFromSourceDictionary(
    const QVariantMap &source, QVariantMap &destination, QVariantMap &orderDictionary, qint64 order)
{
    // The merge itself is done by the base class; the book contributes its key list, in which
    // author names are converted and stored under the key of the role list.
    transferKeys(mergedKeys(), source, destination, orderDictionary, order);
}
