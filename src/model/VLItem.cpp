#include "model/VLItem.h"

#include <QBuffer>
#include <QCalendar>
#include <QFileInfo>
#include <QLocale>
#include <QScopedValueRollback>
#include <QUrl>
#include <algorithm>
#include <optional>

#include "foundation/ArrayCategory.h"
#include "foundation/CalendarCategory.h"
#include "foundation/DateCategory.h"
#include "foundation/DictionaryCategory.h"
#include "foundation/ImageCategory.h"
#include "foundation/StringCategory.h"
#include "foundation/VLDateUtil.h"
#include "foundation/VLNumberFormatter.h"
#include "model/VLAttributeKeys.h"
#include "model/VLImage.h"
#include "model/VLItemXMLWriter.h"
#include "model/VLLabelledFieldsText.h"
#include "model/VLLendingContext.h"
#include "model/VLLibraryDefaults.h"
#include "model/VLLocaleTables.h"
#include "model/VLManagedObjectContext.h"
#include "model/VLNamedEntity.h"
#include "model/VLOid.h"
#include "model/VLOidArray.h"
#include "model/VLRoleRecord.h"
#include "model/VLShopLinks.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNumberValue.h"
#include "platform/VLValue.h"
#include "platform/store/VLObjectContext.h"

const QString VLItem::titleKey = VLAttributeKey::title;
const QString VLItem::keywordDataKey = QStringLiteral("toKeywordData");
const QString VLItem::localeKey = QStringLiteral("toLocale");
const QString VLItem::priceLocaleKey = QStringLiteral("toPriceLocale");
const QString VLItem::pricePaidLocaleKey = QStringLiteral("toPricePaidLocale");
const QString VLItem::coverImageKey = QStringLiteral("toCoverImage");
const QString VLItem::lendingContextKey = QStringLiteral("toLendingContext");
const QString VLItem::imageKey = VLAttributeKey::image;
const QString VLItem::imageUrlKey = VLAttributeKey::imageUrl;
const QString VLItem::allKeysKey = QStringLiteral("allKeys");
const QString VLItem::newImageFilenameKey = QStringLiteral("newImageFilename");
const QString VLItem::newImageDataKey = QStringLiteral("newImageData");
const QString VLItem::oldImageFilenameKey = QStringLiteral("oldImageFilename");
const QStringList VLItem::carriedImageKeys = {QStringLiteral("imageSmall"), QStringLiteral("imageMedium"),
    QStringLiteral("imageLarge"), QStringLiteral("imageUser"), QStringLiteral("imageSmallUrl"),
    QStringLiteral("imageMediumUrl"), QStringLiteral("imageLargeUrl")};

namespace {

const QString localeEntity = QStringLiteral("VLLocale");
const QString priceLocaleEntity = QStringLiteral("VLPriceLocale");
const QString keywordEntity = QStringLiteral("VLKeyword");
const QString codeKey = QStringLiteral("code");
const QString usCountryCode = QStringLiteral("US");
const QString usDollarCode = QStringLiteral("USD");
const QString englishCode = QStringLiteral("EN");
const QString bitFlagSuffix = QStringLiteral("BitFlag");
const QString nameKey = VLAttributeKey::name;
const QString roleKey = VLAttributeKey::role;

// The dates that are kept with a precision ("dateObtainedBitFlag"...).
const QStringList partialDateKeys = {VLAttributeKey::dateObtained, VLAttributeKey::dateUsed,
    VLAttributeKey::datePublished, VLAttributeKey::originalDatePublished};

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

bool isNonBlankText(const QVariant &value)
{
    return isText(value) && VLCategory::containsNonWhitespace(value.toString());
}

// The role a kind's role dictionary stands for; a null text for no role.
QString roleOf(const QVariantMap &dictionary, VLItem::MissingRole missingRole)
{
    const QString given = dictionary.value(roleKey).toString();
    if (missingRole == VLItem::MissingRole::EmptyText)
        return given.isNull() ? QStringLiteral("") : given;
    return VLCategory::containsNonWhitespace(given) ? given : QString();
}

QString fullDateString(const QDateTime &date)
{
    return date.isValid() ? VLDateUtil::standardDateFormatter().stringFromDate(date) : QString();
}

// The names of named entities (keywords, subjects...), in order.
template <class Objects> QStringList namesOf(const Objects &objects)
{
    QStringList names;
    names.reserve(objects.size());
    for (const VLManagedObject *object : objects)
        names.append(object->storedValue(nameKey).toString());
    return names;
}

// The objects of the entity that the item's oid array at the data key names, in order, those that
// resolve, found by the oids' bits without making their texts; nothing when an oid is no UUID or
// the entity's objects cannot be found by bits yet.
std::optional<QVarLengthArray<VLManagedObject *, 8>> objectsByBits(
    const VLItem &item, const QString &dataKey, const QString &entityName, const VLManagedObjectContext &library)
{
    VLOidArray::Bits bits;
    QVarLengthArray<VLManagedObject *, 8> objects;
    if (VLOidArray::uuidBitsOf(item, dataKey, bits)
        && library.objectsForUuids(entityName, bits.constData(), bits.size(), objects))
        return objects;
    return std::nullopt;
}

// Each key of carriedImageKeys reads and writes the item's carried value of that name.
VLKeyTable::Entry carriedEntry(const QString &key)
{
    return {key, [key](const VLStoredObject &object) { return static_cast<const VLItem &>(object).carriedValue(key); },
        [key](VLStoredObject &object, const QVariant &value) {
            static_cast<VLItem &>(object).setCarriedValue(key, value);
        }};
}

} // namespace

VLItem::VLItem() = default;

// --- Class tables -------------------------------------------------------------------------------------

const QStringList &VLItem::locales()
{
    return VLLocaleTables::locales();
}

const QStringList &VLItem::priceLocales()
{
    return VLLocaleTables::priceLocales();
}

const QVariantMap &VLItem::countryCodeToCurrencyCodeDict()
{
    return VLLocaleTables::countryCodeToCurrencyCodeDict();
}

void VLItem::addCurrencyOfCountry(QVariantMap &attributes)
{
    const auto country = attributes.constFind(VLAttributeKey::locale);
    if (country == attributes.cend() || attributes.contains(VLAttributeKey::priceLocale))
        return;
    const QString currency = VLLocaleTables::currencyOfCountry(country->toString());
    if (!currency.isNull())
        attributes.insert(VLAttributeKey::priceLocale, currency);
}

const QVariantMap &VLItem::currencyCodeToCurrencySymbolDict()
{
    return VLLocaleTables::currencyCodeToCurrencySymbolDict();
}

const QMap<QString, QStringList> &VLItem::leadingArticleDictionary()
{
    // An article that ends in a blank matches only a whole word; one that ends in an apostrophe is
    // elided into the next word.
    static const QMap<QString, QStringList> articles = {
        {QStringLiteral("EN"), {"A ", "An ", "The "}},
        {QStringLiteral("FR"), {"Le ", "La ", "Les ", "L'", "Un ", "Une "}},
        {QStringLiteral("DE"),
            {"Das ", "Dem ", "Den ", "Der ", "Des ", "Die ", "Ein ", "Eine ", "Einem ", "Einen ", "Einer ", "Eines "}},
        {QStringLiteral("NL"), {"De ", "Een ", "Eene ", "Het "}},
        {QStringLiteral("IT"), {"Gli ", "I ", "Il ", "L'", "La ", "Le ", "Lo ", "Un ", "Un'", "Una ", "Uno "}},
        {QStringLiteral("ES"), {"El ", "La ", "Los ", "Las ", "Un ", "Una ", "Unos ", "Unas "}},
    };
    return articles;
}

const QStringList &VLItem::leadingArticleArray()
{
    static const QStringList languages = {"FR", "DE", "NL", "IT", "ES"};
    return languages;
}

// --- Country and currency records ---------------------------------------------------------------------

namespace {

VLStoredObject *recordWithCode(VLObjectContext *context, const QString &entityName, const QString &code)
{
    if (!context || code.isEmpty())
        return nullptr;
    if (auto *library = dynamic_cast<VLManagedObjectContext *>(context))
        return library->recordWithCode(entityName, code);
    const QList<VLStoredObject *> found = context->fetch({entityName, VLFetchRequest::keyEquals(codeKey, code)});
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

VLStoredObject *VLItem::defaultLocaleInManagedObjectContext(VLObjectContext *context)
{
    return recordWithCode(context, localeEntity, usCountryCode);
}

VLStoredObject *VLItem::defaultPriceLocaleInManagedObjectContext(VLObjectContext *context)
{
    return recordWithCode(context, priceLocaleEntity, usDollarCode);
}

VLStoredObject *VLItem::defaultPricePaidLocaleInManagedObjectContext(VLObjectContext *context)
{
    return recordWithCode(context, priceLocaleEntity, usDollarCode);
}

VLStoredObject *VLItem::localeForLocaleCode(const QString &code, VLObjectContext *context)
{
    return recordWithCode(context, localeEntity, code);
}

VLStoredObject *VLItem::priceLocaleForPriceLocaleCode(const QString &code, VLObjectContext *context)
{
    return recordWithCode(context, priceLocaleEntity, code);
}

QString VLItem::codeOfLink(const QString &relationship) const
{
    const VLStoredObject *record = object(relationship);
    return record ? record->storedValue(codeKey).toString() : QString();
}

void VLItem::linkCodeRecord(const QString &relationship, const QString &entityName, const QString &code)
{
    if (code.isNull() || !VLCategory::containsNonWhitespace(code)) {
        setObject(relationship, nullptr);
        return;
    }
    setObject(relationship, recordWithCode(context(), entityName, code));
}

QString VLItem::locale() const
{
    return codeOfLink(localeKey);
}

QString VLItem::priceLocale() const
{
    const VLStoredObject *record = object(priceLocaleKey);
    if (!record)
        record = defaultPriceLocaleInManagedObjectContext(context());
    return record ? record->storedValue(codeKey).toString() : QString();
}

QString VLItem::pricePaidLocale() const
{
    const VLStoredObject *record = object(pricePaidLocaleKey);
    if (!record)
        record = defaultPricePaidLocaleInManagedObjectContext(context());
    return record ? record->storedValue(codeKey).toString() : QString();
}

void VLItem::setLocale(const QString &code)
{
    linkCodeRecord(localeKey, localeEntity, code);
}

void VLItem::setPriceLocale(const QString &code)
{
    linkCodeRecord(priceLocaleKey, priceLocaleEntity, code);
}

void VLItem::setPricePaidLocale(const QString &code)
{
    linkCodeRecord(pricePaidLocaleKey, priceLocaleEntity, code);
}

// --- Life cycle -----------------------------------------------------------------------------------------

const VLKeyTable &VLItem::keyTable() const
{
    using Table = VLKeyTable;
    static const VLKeyTable table(VLManagedObject::keyTable(),
        {
            Table::readWrite("locale", &VLItem::locale, &VLItem::setLocale),
            Table::readWrite("priceLocale", &VLItem::priceLocale, &VLItem::setPriceLocale),
            Table::readWrite("pricePaidLocale", &VLItem::pricePaidLocale, &VLItem::setPricePaidLocale),
            Table::readOnly("titleWithoutLeadingArticle", &VLItem::titleWithoutLeadingArticle),
            Table::readOnly("overdueFlag", &VLItem::overdueFlag),
            Table::readOnly("hasCoverImageFlag", &VLItem::hasCoverImageFlag),
            // The truth values are read by name wherever flags are shown, filtered or counted.
            Table::readOnly(VLAttributeKey::isOwned, &VLItem::isOwned),
            Table::readOnly(VLAttributeKey::isLocked, &VLItem::isLocked),
            Table::readOnly(VLAttributeKey::isSigned, &VLItem::isSigned),
            Table::readOnly(VLAttributeKey::isUsed, &VLItem::isUsed),
            Table::readOnly(VLAttributeKey::isOverdue, &VLItem::isOverdue),
            Table::readOnly(VLAttributeKey::isLentOut, &VLItem::isLentOut),
            Table::readOnly(VLAttributeKey::isNew, &VLItem::isNew),
            Table::readOnly(VLAttributeKey::hasCoverImage, &VLItem::hasCoverImage),
            // The cover's bytes by name: the item table's cover cell shows them and the HTML export
            // writes them as an image file beside its pages.
            Table::readOnly("largestImageAvailable", &VLItem::largestImageAvailable),
            Table::readOnly(VLAttributeKey::ownedShortName, &VLItem::isOwned),
            Table::readOnly(VLAttributeKey::signedShortName, &VLItem::isSigned),
            Table::readWrite("lentOutFlag", &VLItem::lentOutFlag, &VLItem::setLentOutFlag),
            Table::readWrite("lentToName", &VLItem::lentToName, &VLItem::setLentToNameValue),
            Table::readWrite("lentToEmail", &VLItem::lentToEmail, &VLItem::setLentToEmailValue),
            Table::readOnly("lentToNameLastNameFirst", &VLItem::lentToNameLastNameFirst),
            Table::readWrite("dateLent", &VLItem::dateLent, &VLItem::setDateLentValue),
            Table::readWrite("dateDue", &VLItem::dateDue, &VLItem::setDateDueValue),
            Table::readOnly("priceString", &VLItem::priceString),
            Table::readOnly("pricePaidString", &VLItem::pricePaidString),
            Table::readOnly("dateObtainedString", &VLItem::dateObtainedString),
            Table::readOnly("datePublishedString", &VLItem::datePublishedString),
            Table::readOnly("originalDatePublishedString", &VLItem::originalDatePublishedString),
            Table::readOnly("dateUsedString", &VLItem::dateUsedString),
            Table::readOnly("dateLentString", &VLItem::dateLentString),
            Table::readOnly("dateDueString", &VLItem::dateDueString),
            Table::readOnly("dateAddedString", &VLItem::dateAddedString),
            Table::readOnly("dateModifiedString", &VLItem::dateModifiedString),
            Table::readOnly("year", &VLItem::year),
            Table::readOnly("originalYear", &VLItem::originalYear),
            Table::writeOnly("toCoverImage", &VLItem::setCoverImageValue),
            Table::readWrite("keywords", &VLItem::keywords, &VLItem::setKeywordsValue),
            Table::readOnly("keywordOids", &VLItem::keywordOids),
            Table::readOnly("firstKeyword", &VLItem::firstKeyword),
            Table::readOnly("languagesAttributedString", &VLItem::languagesAttributedString),
            Table::readOnly("lendingAttributedString", &VLItem::lendingAttributedString),
            carriedEntry(carriedImageKeys.at(0)),
            carriedEntry(carriedImageKeys.at(1)),
            carriedEntry(carriedImageKeys.at(2)),
            carriedEntry(carriedImageKeys.at(3)),
            carriedEntry(carriedImageKeys.at(4)),
            carriedEntry(carriedImageKeys.at(5)),
            carriedEntry(carriedImageKeys.at(6)),
        });
    return table;
}

namespace {

// Set while an item is made for handleDictionary() to fill: the defaults that call sets from the
// dictionary, whatever it holds, are then not set first only to be overwritten.
thread_local bool defaultsLeftToDictionary = false;

} // namespace

void VLItem::awakeFromInsert()
{
    // In UTC: the local time costs a look at the time-zone files, for every new item and again when
    // it is saved; the dates are given in local time when read.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const std::pair<QString, QVariant> dates[] = {
        {VLAttributeKey::dateAdded, now},
        {VLAttributeKey::dateModified, now},
    };
    const std::pair<QString, QVariant> defaults[] = {
        {VLAttributeKey::copies, 1},
        {VLAttributeKey::rating, 0},
        {VLAttributeKey::usedFlag, false},
        {VLAttributeKey::ownedFlag, true},
        {VLAttributeKey::lockedFlag, false},
        {VLAttributeKey::signedFlag, false},
    };
    const bool withDefaults = !defaultsLeftToDictionary;
    const KindTable &kind = kindTable();
    // The oid and the values below in one block, rather than a block for each growth; an item
    // made for a dictionary has room for the dictionary's values from the start.
    if (withDefaults)
        reserveStoredValues(
            1 + qsizetype(std::size(dates)) + qsizetype(std::size(defaults)) + kind.insertDefaults.size());
    else
        reserveStoredValues();
    VLManagedObject::awakeFromInsert();
    for (const auto &[key, value] : dates)
        setStoredValue(key, value);
    if (withDefaults) {
        for (const auto &[key, value] : defaults)
            setStoredValue(key, value);
        setObject(localeKey, defaultLocaleInManagedObjectContext(context()));
        setObject(priceLocaleKey, defaultPriceLocaleInManagedObjectContext(context()));
        setObject(pricePaidLocaleKey, defaultPricePaidLocaleInManagedObjectContext(context()));
    }
    m_keywordOids.reset();
    for (auto value = kind.insertDefaults.cbegin(); value != kind.insertDefaults.cend(); ++value)
        setStoredValue(value.key(), value.value());
    m_listOids.reset();
    if (withDefaults)
        updateAttributes();
}

void VLItem::awakeFromFetch()
{
    VLManagedObject::awakeFromFetch();
    m_keywordOids.reset();
    m_listOids.reset();
    if (!object(priceLocaleKey))
        setObject(priceLocaleKey, defaultPriceLocaleInManagedObjectContext(context()));
    if (!object(pricePaidLocaleKey))
        setObject(pricePaidLocaleKey, defaultPricePaidLocaleInManagedObjectContext(context()));
    updateAttributes();
}

const VLItem::KindTable &VLItem::kindTable() const
{
    static const KindTable plainItem;
    return plainItem;
}

void VLItem::updateAttributes()
{
    updateTitleWithoutLeadingArticle();
    updateOverdueStatus();
    updateCoverImageStatus();
}

// --- XML form -------------------------------------------------------------------------------------------

QString VLItem::formatXML() const
{
    return VLItemXMLWriter::element(xmlTagNameSingular(), xmlData());
}

QString VLItem::formatXMLWithImage() const
{
    return VLItemXMLWriter::element(xmlTagNameSingular(), xmlDataWithImage());
}

QString VLItem::xmlData() const
{
    VLItemXMLWriter xml;
    xml.addText(QStringLiteral("title"), storedValue(titleKey));
    xml.addText(QStringLiteral("genre"), storedValue(VLAttributeKey::genre));
    xml.addText(QStringLiteral("obtainedFrom"), storedValue(VLAttributeKey::source));
    addPartialDate(xml, QStringLiteral("dateObtained"), VLAttributeKey::dateObtained);
    xml.addText(QStringLiteral("language"), storedValue(VLAttributeKey::language));
    xml.addText(QStringLiteral("originalLanguage"), storedValue(VLAttributeKey::originalLanguage));
    xml.addText(QStringLiteral("format"), storedValue(VLAttributeKey::format));
    xml.addText(QStringLiteral("locale"), locale());
    xml.addText(QStringLiteral("location"), storedValue(VLAttributeKey::location));
    xml.addText(QStringLiteral("series"), storedValue(VLAttributeKey::series));
    xml.addInteger(QStringLiteral("copies"), storedValue(VLAttributeKey::copies));
    xml.addMoney(QStringLiteral("price"), storedValue(VLAttributeKey::price), priceLocale());
    xml.addMoney(QStringLiteral("pricePaid"), storedValue(VLAttributeKey::pricePaid), pricePaidLocale());
    xml.addInteger(QStringLiteral("rating"), storedValue(VLAttributeKey::rating));
    xml.addList(QStringLiteral("keywords"), QStringLiteral("keyword"), keywords());
    xml.addBoolean(QStringLiteral("signed"), isSigned());
    xml.addBoolean(QStringLiteral("owned"), isOwned());
    xml.addBoolean(QStringLiteral("locked"), isLocked());
    xml.addDate(QStringLiteral("dateAdded"), storedValue(VLAttributeKey::dateAdded).toDateTime(), 0);
    xml.addDate(QStringLiteral("dateModified"), storedValue(VLAttributeKey::dateModified).toDateTime(), 0);
    xml.addBoolean(QStringLiteral("lentOut"), isLentOut());
    xml.addText(QStringLiteral("lentToName"), lentToName());
    xml.addText(QStringLiteral("lentToEmail"), lentToEmail());
    xml.addDate(QStringLiteral("dateLent"), dateLent(), dateBitForKey(VLAttributeKey::dateLent));
    xml.addDate(QStringLiteral("dateDue"), dateDue(), dateBitForKey(VLAttributeKey::dateDue));
    xml.addBoolean(QStringLiteral("hasCoverImage"), hasCoverImage());
    xml.addText(QStringLiteral("condition"), storedValue(VLAttributeKey::condition));
    xml.addTrimmedText(QStringLiteral("description"), storedValue(VLAttributeKey::productDescription));
    xml.addText(QStringLiteral("notes"), storedValue(VLAttributeKey::notes));
    return xml.body();
}

void VLItem::addUseAndDates(VLItemXMLWriter &xml, const UseAndDateTags &tags) const
{
    xml.addBoolean(tags.used, isUsed());
    addPartialDate(xml, tags.dateUsed, VLAttributeKey::dateUsed);
    addPartialDate(xml, tags.published, VLAttributeKey::datePublished);
    addPartialDate(xml, tags.originalPublished, VLAttributeKey::originalDatePublished);
}

void VLItem::addPartialDate(VLItemXMLWriter &xml, const QString &tag, const QString &dateKey) const
{
    xml.addDate(tag, storedValue(dateKey).toDateTime(), dateBitForKey(dateKey));
}

QString VLItem::xmlDataWithImage() const
{
    VLItemXMLWriter xml(xmlData());
    if (const VLImage *cover = coverImage(); cover && hasCoverImage())
        xml.addText(QStringLiteral("imageFilename"), cover->filename());
    return xml.body();
}

// --- Music-player notes -------------------------------------------------------------------------------------

namespace {

QString yesOrNo(bool value)
{
    return VLLocalizedString(value ? QStringLiteral("Yes") : QStringLiteral("No"));
}

// Five characters: a black star for each point of the rating, a middle dot for each point missing.
QString ratingText(qint64 rating)
{
    const int stars = int(std::clamp<qint64>(rating, 0, 5));
    return QString(stars, QChar(0x2605)) + QString(5 - stars, QChar(0x00B7));
}

QString numberText(const QVariant &value)
{
    if (VLNumberValue::isFraction(value))
        return QLocale::c().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

} // namespace

bool VLItem::hasValueForKey(const QString &key) const
{
    return !VLValue::isNothing(value(key));
}

QString VLItem::joinedForNotes(const QStringList &entries)
{
    return entries.isEmpty() ? QString() : entries.join(QLatin1String(", "));
}

QString VLItem::exportToIPodStringForKey(const QString &key) const
{
    for (const ListRow &row : kindTable().lists) {
        if (key == namesKeyOf(row))
            return joinedForNotes(listNames(row.key));
    }
    if (key.isEmpty())
        return {};
    // Read once: a derived value may take a while to make.
    const QVariant stored = value(key);
    if (VLValue::isNothing(stored))
        return {};
    if (key == titleKey)
        return VLCategory::containsNonWhitespace(stored.toString()) ? stored.toString()
                                                                    : VLLocalizedString(QStringLiteral("Untitled"));
    if (key == QLatin1String("price"))
        return priceString();
    if (key == QLatin1String("pricePaid"))
        return pricePaidString();
    if (key == QLatin1String("rating"))
        return ratingText(stored.toLongLong());
    if (key == QLatin1String("owned") || key == QLatin1String("ownedFlag"))
        return yesOrNo(isOwned());
    if (key == QLatin1String("signed") || key == QLatin1String("signedFlag"))
        return yesOrNo(isSigned());
    if (key == QLatin1String("lentOutFlag"))
        return yesOrNo(isLentOut());
    if (key == QLatin1String("dateAdded") || key == QLatin1String("dateModified") || key == QLatin1String("dateLent")
        || key == QLatin1String("dateDue"))
        return fullDateString(stored.toDateTime());
    if (key == QLatin1String("keywords"))
        return joinedForNotes(keywords());
    if (key == QLatin1String("usedFlag"))
        return yesOrNo(isUsed());
    if (partialDateKeys.contains(key))
        return partialDateString(key);
    if (stored.typeId() == QMetaType::QString)
        return VLCategory::containsNonWhitespace(stored.toString()) ? stored.toString() : QString();
    return VLNumberValue::isNumber(stored) ? numberText(stored) : QString();
}

// --- Quick search and search index -------------------------------------------------------------------------

namespace {

const QStringList &baseIndexKeysSingle()
{
    static const QStringList keys = {VLAttributeKey::title, VLAttributeKey::genre, VLAttributeKey::source,
        VLAttributeKey::format, VLAttributeKey::notes, VLAttributeKey::condition, VLAttributeKey::productDescription,
        VLAttributeKey::location, VLAttributeKey::series};
    return keys;
}

const QStringList &baseIndexKeysMultiple()
{
    static const QStringList keys = {VLAttributeKey::keywords};
    return keys;
}

// Canonically equivalent texts (a precomposed letter and the letter with a combining mark) are
// compared in one composed form, so that they match each other and nothing else.
bool occursIn(const QString &value, const QString &composedSearchText)
{
    return value.normalized(QString::NormalizationForm_C).contains(composedSearchText, Qt::CaseInsensitive);
}

// The value of a searched attribute as searched: a text as it is, a list as its entries joined by
// single spaces; nothing for a missing value, an empty text or an empty list.
std::optional<QString> searchedValue(const QVariant &value, bool isList)
{
    if (isList) {
        const QStringList entries = value.toStringList();
        return entries.isEmpty() ? std::nullopt : std::optional<QString>(entries.join(u' '));
    }
    if (value.typeId() != QMetaType::QString || value.toString().isEmpty())
        return std::nullopt;
    return value.toString();
}

} // namespace

bool VLItem::valuesContainString(const QList<SearchedKey> &keys, const QString &text) const
{
    if (text.isEmpty())
        return false;
    const QString composed = text.normalized(QString::NormalizationForm_C);
    for (const SearchedKey &searched : keys) {
        const std::optional<QString> searchedText = searchedValue(value(searched.key), searched.isList);
        if (searchedText && occursIn(*searchedText, composed))
            return true;
    }
    return false;
}

bool VLItem::containsString(const QString &text) const
{
    QList<SearchedKey> keys;
    for (const QString &key : indexKeysSingle())
        keys.append({key, false});
    for (const QString &key : indexKeysMultiple())
        keys.append({key, true});
    return valuesContainString(keys, text);
}

QStringList VLItem::indexKeysSingle() const
{
    return baseIndexKeysSingle();
}

QStringList VLItem::indexKeysMultiple() const
{
    return baseIndexKeysMultiple();
}

QStringList VLItem::indexKeysSingleOfKind() const
{
    return VLItem::indexKeysSingle() + kindTable().indexKeysSingle;
}

QStringList VLItem::indexKeysMultipleOfKind() const
{
    return VLItem::indexKeysMultiple() + kindTable().indexKeysMultiple;
}

QString VLItem::indexedString() const
{
    QStringList parts;
    for (const QString &key : indexKeysSingle()) {
        if (const std::optional<QString> part = searchedValue(value(key), false))
            parts.append(*part);
    }
    for (const QString &key : indexKeysMultiple()) {
        if (const std::optional<QString> part = searchedValue(value(key), true))
            parts.append(*part);
    }
    return parts.join(u' ');
}

// --- Detail pane ------------------------------------------------------------------------------------------

namespace {

std::optional<QString> presentText(const QVariant &value)
{
    return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
}

std::optional<QString> presentText(const QString &text)
{
    return text.isNull() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

QTextDocumentFragment VLItem::languagesAttributedString() const
{
    return VLLabelledFieldsText::text({
        {QStringLiteral("Language"), presentText(storedValue(VLAttributeKey::language))},
        {QStringLiteral("Original Language"), presentText(storedValue(VLAttributeKey::originalLanguage))},
    });
}

QTextDocumentFragment VLItem::lendingAttributedString() const
{
    return VLLabelledFieldsText::text({
        {QStringLiteral("Lent To Name"), presentText(lentToName())},
        {QStringLiteral("Lent To Email"), presentText(lentToEmail())},
        {QStringLiteral("Date Lent"), presentText(dateLentString())},
        {QStringLiteral("Date Due"), presentText(dateDueString())},
    });
}

// --- Links --------------------------------------------------------------------------------------------

QUrl VLItem::urlWithAssociateTag(const QString &associateTag) const
{
    return VLShopLinks::firstUrl(urlDictionariesWithAssociateTag(associateTag));
}

QUrl VLItem::url() const
{
    return urlWithAssociateTag(QString());
}

// --- Title --------------------------------------------------------------------------------------------

QString VLItem::title() const
{
    return storedValue(titleKey).toString();
}

void VLItem::updateTitleWithoutLeadingArticle()
{
    const QString original = title();
    if (original.size() < 2) {
        m_titleWithoutLeadingArticle = original;
        return;
    }
    const QString trimmed = VLCategory::stringByTrimmingPunctuation(VLCategory::stringByTrimmingWhitespace(original));
    if (trimmed.size() <= 2) {
        m_titleWithoutLeadingArticle = trimmed;
        return;
    }
    // English articles are tried for every item; the country's own after them. Every item of a
    // library being opened comes here, so the articles are read where the table keeps them.
    const QMap<QString, QStringList> &articles = leadingArticleDictionary();
    const auto withoutArticleOf = [&](const QString &language) {
        const auto found = articles.constFind(language);
        if (found == articles.cend())
            return false;
        for (const QString &article : *found) {
            if (trimmed.startsWith(article, Qt::CaseInsensitive)) {
                m_titleWithoutLeadingArticle = trimmed.mid(article.size());
                return true;
            }
        }
        return false;
    };
    if (withoutArticleOf(englishCode))
        return;
    if (const QString country = locale(); !country.isEmpty() && country != englishCode && withoutArticleOf(country))
        return;
    m_titleWithoutLeadingArticle = trimmed;
}

int VLItem::compare(const VLItem &other) const
{
    const int order = QString::compare(title(), other.title(), Qt::CaseSensitive);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

// --- Flags --------------------------------------------------------------------------------------------

bool VLItem::isOwned() const
{
    return storedValue(VLAttributeKey::ownedFlag).toBool();
}

bool VLItem::isLocked() const
{
    return storedValue(VLAttributeKey::lockedFlag).toBool();
}

bool VLItem::isSigned() const
{
    return storedValue(VLAttributeKey::signedFlag).toBool();
}

bool VLItem::isUsed() const
{
    return storedValue(VLAttributeKey::usedFlag).toBool();
}

bool VLItem::isLentOut() const
{
    return lendingContext() != nullptr;
}

bool VLItem::isNew() const
{
    return !hasPermanentId();
}

// --- Loan -----------------------------------------------------------------------------------------------

VLLendingContext *VLItem::lendingContext() const
{
    return dynamic_cast<VLLendingContext *>(object(lendingContextKey));
}

VLLendingContext *VLItem::lendingContextMadeIfNeeded()
{
    if (VLLendingContext *loan = lendingContext())
        return loan;
    if (!context())
        return nullptr;
    auto *loan = context()->insertNewObject<VLLendingContext>(QStringLiteral("VLLendingContext"));
    setObject(lendingContextKey, loan);
    return loan;
}

void VLItem::setLentOutFlag(const QVariant &flag)
{
    if (flag.toBool()) {
        lendingContextMadeIfNeeded();
        return;
    }
    if (VLLendingContext *loan = lendingContext()) {
        setObject(lendingContextKey, nullptr);
        context()->deleteObject(loan);
    }
}

QString VLItem::lentToName() const
{
    const VLLendingContext *loan = lendingContext();
    return loan ? loan->name() : QString();
}

QString VLItem::lentToEmail() const
{
    const VLLendingContext *loan = lendingContext();
    return loan ? loan->email() : QString();
}

QString VLItem::lentToNameLastNameFirst() const
{
    const VLLendingContext *loan = lendingContext();
    return loan ? loan->nameLastNameFirst() : QString();
}

QDateTime VLItem::dateLent() const
{
    const VLLendingContext *loan = lendingContext();
    return loan ? loan->dateLent() : QDateTime();
}

QDateTime VLItem::dateDue() const
{
    const VLLendingContext *loan = lendingContext();
    return loan ? loan->dateDue() : QDateTime();
}

void VLItem::setLentToName(const QString &name)
{
    if (name.isNull() && !isLentOut())
        return;
    if (VLLendingContext *loan = lendingContextMadeIfNeeded()) {
        loan->setName(name);
        loan->updateName();
    }
}

void VLItem::setLentToEmail(const QString &email)
{
    if (email.isNull() && !isLentOut())
        return;
    if (VLLendingContext *loan = lendingContextMadeIfNeeded())
        loan->setEmail(email);
}

void VLItem::setDateLent(const QDateTime &date)
{
    if (!date.isValid() && !isLentOut())
        return;
    if (VLLendingContext *loan = lendingContextMadeIfNeeded())
        loan->setDateLent(date);
}

void VLItem::setDateDue(const QDateTime &date)
{
    if (!date.isValid() && !isLentOut())
        return;
    if (VLLendingContext *loan = lendingContextMadeIfNeeded())
        loan->setDateDue(date);
}

void VLItem::setLentToNameValue(const QVariant &name)
{
    setLentToName(name.isValid() ? name.toString() : QString());
}

void VLItem::setLentToEmailValue(const QVariant &email)
{
    setLentToEmail(email.isValid() ? email.toString() : QString());
}

void VLItem::setDateLentValue(const QVariant &date)
{
    setDateLent(date.toDateTime());
}

void VLItem::setDateDueValue(const QVariant &date)
{
    setDateDue(date.toDateTime());
}

void VLItem::updateOverdueStatus()
{
    const QDateTime due = dateDue();
    m_overdueFlag = due.isValid() && VLCategory::compareByDay(due, QDateTime::currentDateTime()) < 0 ? 1 : 0;
}

// --- Display texts ----------------------------------------------------------------------------------------

QString VLItem::formattedPrice(const QString &priceKey, const QString &currencyCode) const
{
    const QVariant price = storedValue(priceKey);
    if (!price.isValid())
        return {};
    const VLNumberFormatter *formatter
        = VLLibraryDefaults::formatterForLocale(currencyCode.isEmpty() ? usDollarCode : currencyCode);
    return formatter ? formatter->stringFromNumber(price.toDouble()) : QString();
}

QString VLItem::priceString() const
{
    return formattedPrice(VLAttributeKey::price, priceLocale());
}

QString VLItem::pricePaidString() const
{
    return formattedPrice(VLAttributeKey::pricePaid, pricePaidLocale());
}

QString VLItem::partialDateString(const QString &dateKey) const
{
    const QDateTime date = storedValue(dateKey).toDateTime();
    return date.isValid() ? dateFormatterForKey(dateKey).stringFromDate(date) : QString();
}

QString VLItem::dateObtainedString() const
{
    return partialDateString(VLAttributeKey::dateObtained);
}

QString VLItem::datePublishedString() const
{
    return partialDateString(VLAttributeKey::datePublished);
}

QString VLItem::originalDatePublishedString() const
{
    return partialDateString(VLAttributeKey::originalDatePublished);
}

QString VLItem::dateUsedString() const
{
    const QString text = partialDateString(VLAttributeKey::dateUsed);
    if (!text.isNull())
        return text;
    return VLLocalizedString(isUsed() ? QStringLiteral("Yes") : QStringLiteral("No"));
}

QString VLItem::dateLentString() const
{
    return fullDateString(dateLent());
}

QString VLItem::dateDueString() const
{
    return fullDateString(dateDue());
}

QString VLItem::dateAddedString() const
{
    return fullDateString(storedValue(VLAttributeKey::dateAdded).toDateTime());
}

QString VLItem::dateModifiedString() const
{
    return fullDateString(storedValue(VLAttributeKey::dateModified).toDateTime());
}

VLDatePattern VLItem::dateFormatterForKey(const QString &key) const
{
    if (partialDateKeys.contains(key))
        return VLDateUtil::standardDateFormatterForDateBit(dateBitForKey(key));
    return VLDateUtil::standardDateFormatter();
}

qint64 VLItem::dateBitForKey(const QString &key) const
{
    if (!partialDateKeys.contains(key))
        return 0;
    return storedValue(key + bitFlagSuffix).toLongLong();
}

QVariant VLItem::yearValue(const QString &dateKey) const
{
    const QDateTime date = storedValue(dateKey).toDateTime();
    if (!date.isValid())
        return {};
    return date.toLocalTime().date().year(VLCategory::gregorianCalendar());
}

QVariant VLItem::year() const
{
    return yearValue(VLAttributeKey::datePublished);
}

QVariant VLItem::originalYear() const
{
    return yearValue(VLAttributeKey::originalDatePublished);
}

// --- Cover ----------------------------------------------------------------------------------------------

VLImage *VLItem::coverImage() const
{
    return dynamic_cast<VLImage *>(object(coverImageKey));
}

VLItem::Rare &VLItem::rare()
{
    if (!m_rare)
        m_rare = std::make_unique<Rare>();
    return *m_rare;
}

void VLItem::setCoverImage(VLImage *image)
{
    if (m_rare)
        m_rare->storedImage.reset();
    setObject(coverImageKey, image);
}

void VLItem::setCoverImageValue(const QVariant &value)
{
    if (m_rare)
        m_rare->storedImage.reset();
    setStoredValue(coverImageKey, value);
}

QByteArray VLItem::largestImageAvailable() const
{
    VLImage *cover = coverImage();
    return cover ? cover->imageData() : QByteArray();
}

QByteArray VLItem::largestImageAvailableUncached() const
{
    const VLImage *cover = coverImage();
    return cover ? cover->imageDataUncached() : QByteArray();
}

QImage VLItem::image() const
{
    const QByteArray data = largestImageAvailable();
    if (data.isEmpty())
        return {};
    QImage picture = QImage::fromData(data);
    if (!picture.isNull())
        VLCategory::normalizeSize(picture);
    return picture;
}

QImage VLItem::imageForKey(const QString &key)
{
    if (m_rare && m_rare->storedImage)
        return *m_rare->storedImage;
    const QVariant data = value(key);
    if (data.typeId() != QMetaType::QByteArray || data.toByteArray().isEmpty())
        return {};
    QImage picture = QImage::fromData(data.toByteArray());
    if (picture.isNull())
        return {};
    VLCategory::normalizeSize(picture);
    rare().storedImage = picture;
    return picture;
}

void VLItem::updateCoverImageStatus()
{
    m_hasCoverImageFlag = object(coverImageKey) ? 1 : 0;
}

// --- Keywords -------------------------------------------------------------------------------------------

QStringList VLItem::keywordOids() const
{
    if (!m_keywordOids) {
        m_keywordOids = std::make_unique<QStringList>(oidArrayForDataKey(keywordDataKey));
        // A library names far fewer keywords than it has items: the items share one text of each.
        if (const VLManagedObjectContext *library = managedObjectContext())
            library->shareOidTexts(*m_keywordOids, keywordEntity);
    }
    return *m_keywordOids;
}

QStringList VLItem::keywords() const
{
    const VLManagedObjectContext *library = managedObjectContext();
    if (!library)
        return {};
    if (!m_keywordOids) {
        if (auto objects = objectsByBits(*this, keywordDataKey, keywordEntity, *library))
            return namesOf(*objects);
    }
    return namesForOids(keywordOids(), keywordEntity);
}

void VLItem::setKeywords(const QVariantList &names)
{
    m_keywordOids = std::make_unique<QStringList>(oidArrayForIncomingArray(names, keywordEntity));
    updateKeywordData();
}

void VLItem::setKeywordsValue(const QVariant &names)
{
    setKeywords(VLCategory::arrayValue(names));
}

QString VLItem::firstKeyword() const
{
    const QStringList names = keywords();
    return names.isEmpty() ? QString() : names.first();
}

void VLItem::updateKeywordData()
{
    writeOidArray(keywordOids(), keywordDataKey);
}

// --- Lists of oids ----------------------------------------------------------------------------------------

QStringList VLItem::oidArrayForDataKey(const QString &dataKey) const
{
    return VLOidArray::fromData(storedValue(dataKey));
}

void VLItem::writeOidArray(const QStringList &oids, const QString &dataKey)
{
    // The bytes VLOidArray::toData() would write, held as the oids' bits without writing them.
    setStoredTextArray(dataKey, oids);
}

VLManagedObject *VLItem::insertRegistered(const QString &entityName)
{
    if (!context())
        return nullptr;
    auto *object = context()->insertNewObject<VLManagedObject>(entityName);
    // Registered even when the library's load made no entry for the entity yet, so that the next
    // search finds the record instead of making a second one for the same name.
    if (VLManagedObjectContext *library = managedObjectContext(); library && object)
        library->registerObject(entityName, object);
    return object;
}

VLNamedEntity *VLItem::namedEntityWithName(const QString &name, const QString &entityName)
{
    if (VLManagedObjectContext *library = managedObjectContext()) {
        if (VLNamedEntity *entity = library->namedEntityWithName(entityName, name))
            return entity;
    }
    auto *entity = dynamic_cast<VLNamedEntity *>(insertRegistered(entityName));
    if (entity)
        entity->setName(name);
    return entity;
}

QStringList VLItem::oidArrayForIncomingArray(const QVariantList &names, const QString &entityName)
{
    QStringList oids;
    for (const QVariant &name : names) {
        if (!isNonBlankText(name))
            continue;
        if (const VLNamedEntity *entity = namedEntityWithName(name.toString(), entityName))
            oids.append(entity->oid());
    }
    return oids;
}

QStringList VLItem::stringsForArray(const QVariantList &dictionaries, const QString &key)
{
    QStringList strings;
    for (const QVariant &dictionary : dictionaries) {
        const QVariant text = dictionary.toMap().value(key);
        if (isNonBlankText(text) && !strings.contains(text.toString()))
            strings.append(text.toString());
    }
    return strings;
}

QStringList VLItem::roleOidArrayForIncomingArray(
    const QVariantList &roleDictionaries, const QString &roleEntityName, MissingRole missingRole)
{
    const QString namedEntityName = VLRoleRecord::namedEntityName(roleEntityName);
    if (namedEntityName.isEmpty())
        return {};
    QStringList oids;
    for (const QVariant &element : roleDictionaries) {
        const QVariantMap dictionary = element.toMap();
        const QVariant name = dictionary.value(nameKey);
        if (!isNonBlankText(name))
            continue;
        if (std::optional<QString> oid
            = roleOidFor(name.toString(), roleOf(dictionary, missingRole), roleEntityName, namedEntityName))
            oids.append(std::move(*oid));
    }
    return oids;
}

QStringList VLItem::roleOidArrayForNames(
    const QVariantList &names, const QString &roleEntityName, MissingRole missingRole)
{
    const QString namedEntityName = VLRoleRecord::namedEntityName(roleEntityName);
    if (namedEntityName.isEmpty())
        return {};
    // Each name read as a role dictionary that holds nothing else, without making one per name.
    const QString role = roleOf(QVariantMap(), missingRole);
    QStringList oids;
    oids.reserve(names.size());
    for (const QVariant &name : names) {
        if (!isNonBlankText(name))
            continue;
        if (std::optional<QString> oid = roleOidFor(name.toString(), role, roleEntityName, namedEntityName))
            oids.append(std::move(*oid));
    }
    return oids;
}

std::optional<QString> VLItem::roleOidFor(
    const QString &name, const QString &role, const QString &roleEntityName, const QString &namedEntityName)
{
    QString oid;
    if (VLManagedObjectContext *library = managedObjectContext();
        library && library->roleRecordWithNameAndRole(roleEntityName, name, role, &oid))
        return oid;
    auto *made = dynamic_cast<VLRoleRecord *>(insertRegistered(roleEntityName));
    if (!made)
        return std::nullopt;
    made->setRole(role);
    made->setNamedEntity(namedEntityWithName(name, namedEntityName));
    return made->oid();
}

QStringList VLItem::namesForOids(const QStringList &oids, const QString &entityName) const
{
    const VLManagedObjectContext *library = managedObjectContext();
    return library ? namesOf(library->objectsForEntity(entityName, oids)) : QStringList();
}

QVariantList VLItem::roleDictionariesForOids(const QStringList &oids, const QString &roleEntityName) const
{
    QVariantList dictionaries;
    const VLManagedObjectContext *library = managedObjectContext();
    if (!library)
        return dictionaries;
    for (const VLManagedObject *object : library->objectsForEntity(roleEntityName, oids)) {
        if (const auto *record = dynamic_cast<const VLRoleRecord *>(object))
            dictionaries.append(QVariantMap {{nameKey, roleListName(*record)}, {roleKey, roleListRole(*record)}});
    }
    return dictionaries;
}

QString VLItem::roleListName(const VLRoleRecord &record)
{
    const QString name = record.name();
    return name.isNull() ? QStringLiteral("") : name;
}

QString VLItem::roleListRole(const VLRoleRecord &record)
{
    const QString role = record.role();
    return role.isNull() ? QStringLiteral("") : role;
}

VLItem::RoleRecords VLItem::roleRecords(const QString &key) const
{
    RoleRecords records;
    const ListRow *row = listRow(key);
    const VLManagedObjectContext *library = managedObjectContext();
    if (!row || row->roleEntity.isEmpty() || !library)
        return records;
    const QVarLengthArray<VLManagedObject *, 8> objects = listObjects(listIndex(*row), row->roleEntity, *library);
    records.reserve(objects.size());
    for (const VLManagedObject *object : objects) {
        if (const VLRoleRecord *record = object->asRoleRecord())
            records.append(record);
    }
    return records;
}

VLItem::RoleTexts VLItem::roleTexts(const QString &key, VLRoleRecord::TextsMaker make) const
{
    const RoleRecords records = roleRecords(key);
    RoleTexts texts;
    texts.reserve(records.size());
    for (const VLRoleRecord *record : records) {
        const VLRoleRecord::Texts &made = record->derivedTexts(make);
        // The records of a large library lie far apart, and so do their texts. Reaching every text
        // of the list before the caller copies any lets the processor fetch them side by side; the
        // copies' reference counts would otherwise wait for each text in turn.
        // (The header with the count is reached through a non-const accessor that changes nothing.)
        for (const QString &text : made)
            __builtin_prefetch(const_cast<QString &>(text).data_ptr().d_ptr());
        texts.append(&made);
    }
    return texts;
}

QStringList VLItem::distinctRoleListTexts(const QString &key, QString (*part)(const VLRoleRecord &)) const
{
    QStringList texts;
    for (const VLRoleRecord *record : roleRecords(key)) {
        const QString text = part(*record);
        if (VLCategory::containsNonWhitespace(text) && !texts.contains(text))
            texts.append(text);
    }
    return texts;
}

// --- What the kinds share -------------------------------------------------------------------------------

QString VLItem::firstOf(const QStringList &list)
{
    return list.isEmpty() ? QString() : list.first();
}

QString VLItem::nameLastNameFirst(const QString &name)
{
    return VLLendingContext::lastNameFirst(VLCategory::stringByTrimmingWhitespace(name));
}

QStringList VLItem::namesLastNameFirst(const QStringList &names)
{
    QStringList forms;
    forms.reserve(names.size());
    for (const QString &name : names)
        forms.append(nameLastNameFirst(name));
    return forms;
}

QStringList VLItem::namedEntityOidsForRoleOids(const QStringList &oids, const QString &roleEntityName) const
{
    QStringList entityOids;
    const VLManagedObjectContext *library = managedObjectContext();
    if (!library)
        return entityOids;
    // Every save of a library that may have lost a use asks this of every item.
    const QList<VLManagedObject *> records = library->objectsForEntity(roleEntityName, oids);
    entityOids.reserve(records.size());
    for (const VLManagedObject *object : records) {
        const VLRoleRecord *record = object->asRoleRecord();
        if (const VLNamedEntity *entity = record ? record->namedEntity() : nullptr)
            entityOids.append(entity->oid());
    }
    return entityOids;
}

QStringList VLItem::roleOidArrayForNames(const QVariantList &names, const QString &roleEntityName)
{
    return roleOidArrayForNames(names, roleEntityName, MissingRole::NoRole);
}

void VLItem::addStoredValues(QVariantMap &dictionary, const QStringList &keys) const
{
    for (const QString &key : keys) {
        if (const QVariant value = storedValue(key); value.isValid())
            dictionary.insert(key, value);
    }
}

void VLItem::takeDisplayColumns(QVariantMap &result, const QList<DisplayColumn> &columns, const QVariant *const *given)
{
    for (qsizetype place = 0; place < columns.size(); ++place) {
        const DisplayColumn &column = columns.at(place);
        if (given[place])
            result.insert(column.key, *given[place]);
        else if (column.mayReplace)
            result.remove(column.key);
    }
}

// --- The kind's lists --------------------------------------------------------------------------------------

const QString &VLItem::namesKeyOf(const ListRow &row)
{
    return row.namesKey.isEmpty() ? row.key : row.namesKey;
}

const VLItem::ListRow *VLItem::listRow(const QString &key) const
{
    for (const ListRow &row : kindTable().lists) {
        if (row.key == key)
            return &row;
    }
    return nullptr;
}

qsizetype VLItem::listIndex(const ListRow &row) const
{
    return &row - kindTable().lists.constData();
}

void VLItem::replaceListOids(const ListRow &row, QStringList oids)
{
    // The texts held before are not read from the data only to be dropped: a new item has none.
    listSlot(listIndex(row)) = std::move(oids);
}

std::optional<QStringList> &VLItem::listSlot(qsizetype index) const
{
    if (!m_listOids)
        m_listOids = std::make_unique<std::optional<QStringList>[]>(std::size_t(kindTable().lists.size()));
    return m_listOids[std::size_t(index)];
}

QStringList &VLItem::listOidsAt(qsizetype index) const
{
    std::optional<QStringList> &list = listSlot(index);
    if (!list)
        list = VLOidArray::fromData(listData(index));
    return *list;
}

QByteArray VLItem::listData(qsizetype index) const
{
    return storedValue(kindTable().lists.at(index).dataKey).toByteArray();
}

bool VLItem::holdsListTexts(qsizetype index) const
{
    return m_listOids && m_listOids[std::size_t(index)].has_value();
}

QVarLengthArray<VLManagedObject *, 8> VLItem::listObjects(
    qsizetype index, const QString &entityName, const VLManagedObjectContext &library) const
{
    if (!holdsListTexts(index)) {
        if (auto objects = objectsByBits(*this, kindTable().lists.at(index).dataKey, entityName, library))
            return *std::move(objects);
    }
    const QList<VLManagedObject *> objects = library.objectsForEntity(entityName, listOidsAt(index));
    return {objects.cbegin(), objects.cend()};
}

QStringList VLItem::listOids(const QString &key) const
{
    const ListRow *row = listRow(key);
    if (!row)
        return {};
    return listOidsAt(listIndex(*row));
}

QStringList VLItem::listNames(const QString &key) const
{
    const ListRow *row = listRow(key);
    if (!row)
        return {};
    if (row->roleEntity.isEmpty()) {
        const VLManagedObjectContext *library = managedObjectContext();
        return library ? namesOf(listObjects(listIndex(*row), row->entity, *library)) : QStringList();
    }
    return distinctRoleListTexts(key, roleListName);
}

QVariantList VLItem::roleList(const QString &key) const
{
    const ListRow *row = listRow(key);
    if (!row || row->roleEntity.isEmpty())
        return {};
    return roleDictionariesForOids(listOids(key), row->roleEntity);
}

QVariant VLItem::listValue(const QString &key) const
{
    const ListRow *row = listRow(key);
    if (!row)
        return {};
    return row->roleEntity.isEmpty() ? QVariant(listNames(key)) : QVariant(roleList(key));
}

QStringList VLItem::listNamedEntityOids(const QString &key) const
{
    const ListRow *row = listRow(key);
    if (!row || row->roleEntity.isEmpty())
        return {};
    return namedEntityOidsForRoleOids(listOids(key), row->roleEntity);
}

void VLItem::addListedObjects(QSet<const VLManagedObject *> &objects) const
{
    const VLManagedObjectContext *library = managedObjectContext();
    if (!library)
        return;
    // Read from the stored data, which every change of a list writes and the save stores, by the
    // oids' bits; through the texts where the data holds an oid that is no UUID or the library
    // cannot find the entity's objects by bits yet.
    const auto storedObjects = [&](const QString &dataKey, const QString &entity, const auto &texts) {
        if (auto found = objectsByBits(*this, dataKey, entity, *library))
            return *std::move(found);
        const QList<VLManagedObject *> found = library->objectsForEntity(entity, texts());
        return QVarLengthArray<VLManagedObject *, 8>(found.cbegin(), found.cend());
    };
    for (const VLManagedObject *keyword :
        storedObjects(keywordDataKey, keywordEntity, [this] { return keywordOids(); }))
        objects.insert(keyword);
    const QList<ListRow> &lists = kindTable().lists;
    for (qsizetype index = 0; index < lists.size(); ++index) {
        const ListRow &row = lists.at(index);
        const QString &listed = row.roleEntity.isEmpty() ? row.entity : row.roleEntity;
        for (const VLManagedObject *object :
            storedObjects(row.dataKey, listed, [this, index] { return listOidsAt(index); })) {
            objects.insert(object);
            if (const VLRoleRecord *record = object->asRoleRecord()) {
                if (const VLNamedEntity *entity = record->namedEntity())
                    objects.insert(entity);
            }
        }
    }
}

void VLItem::setList(const QString &key, const QVariantList &values)
{
    const ListRow *row = listRow(key);
    if (!row)
        return;
    replaceListOids(*row,
        row->roleEntity.isEmpty() ? oidArrayForIncomingArray(values, row->entity)
                                  : roleOidArrayForIncomingArray(values, row->roleEntity, row->missingRole));
    updateListData(key);
}

void VLItem::setListNames(const QString &key, const QVariantList &names)
{
    const ListRow *row = listRow(key);
    if (!row || row->roleEntity.isEmpty())
        return;
    replaceListOids(*row, roleOidArrayForNames(names, row->roleEntity));
    updateListData(key);
}

void VLItem::updateListData(const QString &key)
{
    if (const ListRow *row = listRow(key))
        writeOidArray(listOids(key), row->dataKey);
}

VLKeyTable::Entry VLItem::listEntry(const QString &listKey, const QString &entryKey)
{
    return {entryKey.isEmpty() ? listKey : entryKey,
        [listKey](const VLStoredObject &object) { return static_cast<const VLItem &>(object).listValue(listKey); },
        [listKey](VLStoredObject &object, const QVariant &value) {
            static_cast<VLItem &>(object).setList(listKey, VLCategory::arrayValue(value));
        }};
}

VLKeyTable::Entry VLItem::listNamesEntry(const QString &entryKey, const QString &listKey)
{
    return {entryKey,
        [listKey](
            const VLStoredObject &object) { return QVariant(static_cast<const VLItem &>(object).listNames(listKey)); },
        [listKey](VLStoredObject &object, const QVariant &value) {
            static_cast<VLItem &>(object).setListNames(listKey, VLCategory::arrayValue(value));
        }};
}

// --- Carried pictures -----------------------------------------------------------------------------------

void VLItem::setCarriedValue(const QString &key, const QVariant &value)
{
    if (!carriedImageKeys.contains(key))
        return;
    if (value.isValid())
        rare().carried.insert(key, value);
    else if (m_rare)
        m_rare->carried.remove(key);
}

// --- Attribute dictionary ----------------------------------------------------------------------------

namespace {

const QString imageEntity = QStringLiteral("VLImage");
const QString priceKey = VLAttributeKey::price;
const QString pricePaidKey = VLAttributeKey::pricePaid;
const QString priceLocaleCodeKey = VLAttributeKey::priceLocale;
const QString pricePaidLocaleCodeKey = VLAttributeKey::pricePaidLocale;
const QString localeCodeKey = VLAttributeKey::locale;
const QString dateModifiedKey = VLAttributeKey::dateModified;
const QString dateUsedKey = VLAttributeKey::dateUsed;
const QString usedFlagKey = VLAttributeKey::usedFlag;
const QString keywordsKey = VLAttributeKey::keywords;

// What dictionary() writes, in the order it reads them.
const QStringList dictionaryKeys = {VLAttributeKey::title, VLAttributeKey::genre, VLAttributeKey::source,
    VLAttributeKey::copies, VLAttributeKey::locale, VLAttributeKey::price, VLAttributeKey::priceLocale,
    VLAttributeKey::pricePaid, VLAttributeKey::pricePaidLocale, VLAttributeKey::notes, VLAttributeKey::condition,
    VLAttributeKey::productDescription, VLAttributeKey::keywords, VLAttributeKey::ownedFlag, VLAttributeKey::lockedFlag,
    VLAttributeKey::signedFlag, VLAttributeKey::location, VLAttributeKey::dateObtained,
    VLAttributeKey::dateObtainedBitFlag, VLAttributeKey::rating, VLAttributeKey::series, QStringLiteral("imageSmall"),
    QStringLiteral("imageMedium"), QStringLiteral("imageLarge"), QStringLiteral("imageUser"),
    QStringLiteral("imageSmallUrl"), QStringLiteral("imageMediumUrl"), QStringLiteral("imageLargeUrl"),
    VLAttributeKey::language, VLAttributeKey::originalLanguage, VLAttributeKey::format, VLAttributeKey::usedFlag,
    VLAttributeKey::dateUsed, VLAttributeKey::dateUsedBitFlag, VLAttributeKey::datePublished,
    VLAttributeKey::datePublishedBitFlag, VLAttributeKey::originalDatePublished,
    VLAttributeKey::originalDatePublishedBitFlag};

// The values a row of the delimited-text form is given between the common columns and the kind's.
void addDisplayDefaults(QVariantMap &dictionary)
{
    dictionary.insert(priceLocaleCodeKey, VLLibraryDefaults::defaultCurrencyCode());
    dictionary.insert(pricePaidLocaleCodeKey, VLLibraryDefaults::defaultCurrencyCode());
    dictionary.insert(VLAttributeKey::lockedFlag, 0);
}

// The delimited-text form's column titles (before localisation) and the keys they stand for.
const QList<VLItem::ColumnTitle> displayColumns = {
    {"Title", "title"},
    {"Genre", "genre"},
    {"Obtained From", "source"},
    {"Copies", "copies"},
    {"Price", "price"},
    {"Price Paid", "pricePaid"},
    {"Notes", "notes"},
    {"Condition", "condition"},
    {"Description", "productDescription"},
    {"Keywords", "keywords"},
    {"Owned", "ownedFlag"},
    {"Signed", "signedFlag"},
    {"Location", "location"},
    {"Locale", "locale"},
    {"Date Obtained", "dateObtained"},
    {"Rating", "rating"},
    {"Series", "series"},
    {"Language", "language"},
    {"Original Language", "originalLanguage"},
    {"Format", "format"},
};

// The keys of a fetched result that every kind merges; the price follows on its own.
const QStringList transferredKeys = {VLAttributeKey::title, VLAttributeKey::language, VLAttributeKey::originalLanguage,
    VLAttributeKey::series, VLAttributeKey::datePublished, VLAttributeKey::datePublishedBitFlag,
    VLAttributeKey::originalDatePublished, VLAttributeKey::originalDatePublishedBitFlag, VLAttributeKey::format,
    VLAttributeKey::productDescription, VLAttributeKey::locale, VLAttributeKey::imageUrl, VLAttributeKey::image};

// Cover formats: the record's format name and its file extension.
struct CoverFormat
{
    const char *name;
    const char *extension;
};

constexpr CoverFormat coverFormats[] = {
    {"JPEG", "jpg"},
    {"GIF", "gif"},
    {"PNG", "png"},
    {"TIFF", "tiff"},
};

// Address extensions that name a cover format.
constexpr CoverFormat addressExtensions[] = {
    {"JPEG", "jpg"},
    {"JPEG", "jpeg"},
    {"GIF", "gif"},
    {"TIFF", "tiff"},
    {"PNG", "png"},
};

QString extensionOfFormat(const QString &format)
{
    for (const CoverFormat &entry : coverFormats) {
        if (format == QLatin1String(entry.name))
            return QString::fromLatin1(entry.extension);
    }
    return {};
}

// The format a picture's bytes are kept in: the one the caller names, else the one the address's
// extension names; nothing when neither does.
QString keptFormat(const QString &type, const QString &url)
{
    if (!extensionOfFormat(type).isEmpty())
        return type;
    const QString extension = QFileInfo(QUrl(url).path()).suffix().toLower();
    for (const CoverFormat &entry : addressExtensions) {
        if (extension == QLatin1String(entry.extension))
            return QString::fromLatin1(entry.name);
    }
    return {};
}

QByteArray encoded(const QImage &picture, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, format))
        return {};
    return bytes;
}

// A value an attribute dictionary may hold.
bool isPresent(const QVariant &value)
{
    return !VLValue::isNothing(value);
}

// Whether an item holds a value worth clearing: an empty list holds none.
bool holdsValue(const QVariant &value)
{
    if (VLCategory::isArray(value))
        return !VLCategory::arrayValue(value).isEmpty();
    return isPresent(value);
}

// Value equality between a dictionary's value and an item's: lists element by element whatever
// list type holds them (an item answers names as a QStringList), dictionaries key by key, numbers
// and truth values by value. A missing current value is never equal.
bool sameValue(const QVariant &current, const QVariant &incoming)
{
    if (!isPresent(current) || !incoming.isValid())
        return false;
    if (VLCategory::isArray(current) || VLCategory::isArray(incoming)) {
        if (!VLCategory::isArray(current) || !VLCategory::isArray(incoming))
            return false;
        const QVariantList left = VLCategory::arrayValue(current);
        const QVariantList right = VLCategory::arrayValue(incoming);
        if (left.size() != right.size())
            return false;
        for (qsizetype i = 0; i < left.size(); ++i) {
            if (!sameValue(left.at(i), right.at(i)))
                return false;
        }
        return true;
    }
    if (current.typeId() == QMetaType::QVariantMap && incoming.typeId() == QMetaType::QVariantMap) {
        const QVariantMap left = current.toMap();
        const QVariantMap right = incoming.toMap();
        if (left.keys() != right.keys())
            return false;
        for (auto it = left.cbegin(); it != left.cend(); ++it) {
            if (!sameValue(it.value(), right.value(it.key())))
                return false;
        }
        return true;
    }
    return current == incoming;
}

// The names of an "allKeys" value: a list of texts.
QStringList keyNames(const QVariant &value)
{
    QStringList names;
    for (const QVariant &name : VLCategory::arrayValue(value)) {
        if (isText(name))
            names.append(name.toString());
    }
    return names;
}

// The item's links to other records and the oid lists it keeps its names in ("to...Data") are the
// store's own bookkeeping, not values: a dictionary naming one must neither unlink a saved cover
// (orphaning its record and file) nor put foreign oids in a list.
bool isStoreBookkeeping(const VLEntityDescription *entity, const QString &key)
{
    if (!entity)
        return false;
    if (entity->relationship(key))
        return true;
    const VLAttributeDescription *attribute = entity->attribute(key);
    return attribute && attribute->type == VLAttributeType::Data && key.startsWith(QLatin1String("to"))
        && key.endsWith(QLatin1String("Data"));
}

} // namespace

namespace {

bool isItemEntity(const VLObjectContext *context, const QString &entityName)
{
    const VLEntityDescription *entity = context ? context->model().entity(entityName) : nullptr;
    return entity && entity->isKindOf(QStringLiteral("VLItem"));
}

} // namespace

VLItem *VLItem::itemFromAttributeDictionary(
    const QVariantMap &dictionary, VLObjectContext *context, const QString &entityName)
{
    if (!isItemEntity(context, entityName))
        return nullptr;
    auto *item = context->insertNewObject<VLItem>(entityName);
    // A new item has its derived values already; an empty dictionary would only make them again.
    if (item && !dictionary.isEmpty())
        item->takeAttributesFromDictionary(dictionary);
    return item;
}

VLItem *VLItem::newItemForDictionary(VLObjectContext *context, const QString &entityName)
{
    if (!isItemEntity(context, entityName))
        return nullptr;
    const QScopedValueRollback leaving(defaultsLeftToDictionary, true);
    return context->insertNewObject<VLItem>(entityName);
}

QVariantMap VLItem::dictionary() const
{
    QVariantMap result;
    for (const QString &key : dictionaryKeys) {
        const QVariant current = value(key);
        if (!isPresent(current))
            continue;
        result.insert(key, VLCategory::isArray(current) ? QVariant(VLCategory::arrayValue(current)) : current);
    }
    addStoredValues(result, kindTable().dictionaryKeys);
    for (const ListRow &row : kindTable().lists)
        result.insert(row.key, VLCategory::arrayValue(listValue(row.key)));
    return result;
}

// The sort title depends on the title and on the country's articles; the overdue flag on the due
// date. A kind's own derived values are rebuilt by updateAttributes() at the end of
// takeAttributesFromDictionary().
void VLItem::attributeDidChange(const QString &key)
{
    if (key == titleKey || key == localeCodeKey)
        updateTitleWithoutLeadingArticle();
    else if (key == QLatin1String("dateDue"))
        updateOverdueStatus();
}

bool VLItem::takeAttributesFromDictionary(const QVariantMap &dictionary)
{
    // The oid is the item's identity, which other records refer to: a dictionary from outside
    // (an import, another library) must neither replace nor clear it.
    static const QStringList notApplied
        = {imageKey, imageUrlKey, allKeysKey, QStringLiteral("originalIsbn"), VLManagedObject::oidKey};
    QStringList pending = keyNames(dictionary.value(allKeysKey));
    bool changed = false;

    for (auto it = dictionary.cbegin(); it != dictionary.cend(); ++it) {
        const QString &key = it.key();
        if (notApplied.contains(key) || isStoreBookkeeping(entity(), key))
            continue;
        pending.removeAll(key);
        if (sameValue(value(key), it.value()))
            continue;
        setValue(key, it.value());
        changed = true;
        attributeDidChange(key);
    }

    pending.removeDuplicates();
    for (const QString &key : std::as_const(pending)) {
        if (notApplied.contains(key) || isStoreBookkeeping(entity(), key) || !holdsValue(value(key)))
            continue;
        setValue(key, QVariant());
        changed = true;
        attributeDidChange(key);
    }

    // A code of blanks is no code. A code the dictionary lacks is kept: a fetched result or an
    // import row without it must not erase what the user entered (the editor names every code
    // under "allKeys", so clearing a code field there still clears the code).
    for (const QString &code : itemCodeTypes()) {
        const auto found = dictionary.constFind(code);
        if (found != dictionary.cend() && !VLCategory::containsNonWhitespace(found.value().toString()))
            setValue(code, QVariant());
    }

    if (changed)
        setStoredValue(dateModifiedKey, QDateTime::currentDateTime());
    updateAttributes();
    return changed;
}

void VLItem::setCodeRecordFromDictionary(const QVariantMap &dictionary, const QString &relationship,
    const QString &codeKeyName, const QString &entityName, VLStoredObject *(*fallback)(VLObjectContext *))
{
    VLStoredObject *record = dictionary.value(relationship).value<VLStoredObject *>();
    if (record && setObject(relationship, record))
        return;
    // A row of the delimited-text form carries codes, not records.
    record = recordWithCode(context(), entityName, dictionary.value(codeKeyName).toString());
    setObject(relationship, record ? record : fallback(context()));
}

namespace {

// A dictionary's values by the entity's attribute index, found in one pass over the dictionary:
// taking it in reads some sixty keys, where a dictionary holds a dozen or two.
class GivenValues
{
public:
    GivenValues(const QVariantMap &dictionary, const VLEntityDescription *entity)
        : m_entity(entity)
    {
        if (!entity)
            return;
        m_values.resize(entity->attributes().size());
        std::fill(m_values.begin(), m_values.end(), nullptr);
        for (auto entry = dictionary.cbegin(); entry != dictionary.cend(); ++entry) {
            if (const qsizetype index = entity->attributeIndex(entry.key()); index >= 0)
                m_values[index] = &entry.value();
        }
    }

    qsizetype attributeIndex(const QString &key) const { return m_entity ? m_entity->attributeIndex(key) : -1; }
    // The dictionary's value of the attribute, or `fallback` where it lacks the key.
    const QVariant &valueOr(qsizetype index, const QVariant &fallback) const
    {
        return m_values[index] ? *m_values[index] : fallback;
    }

private:
    const VLEntityDescription *m_entity;
    QVarLengthArray<const QVariant *, 128> m_values;
};

} // namespace

void VLItem::handleDictionary(const QVariantMap &dictionary)
{
    const GivenValues given(dictionary, entity());
    // The keys taken are stored attributes without accessors of their own, so they are set by their
    // index; a key that is no attribute (a relationship) goes the long way, by its name, through
    // `byName`.
    const auto take = [&](const QString &key, const QVariant &fallback, const auto &byName) {
        if (const qsizetype index = given.attributeIndex(key); index >= 0)
            setAttributeValue(index, given.valueOr(index, fallback));
        else
            byName(key, dictionary.value(key, fallback));
    };
    const auto copyOr = [&](const QString &key, const QVariant &fallback) {
        take(key, fallback, [this](const QString &name, const QVariant &value) { setValue(name, value); });
    };
    const auto copy = [&](std::initializer_list<QString> keys) {
        for (const QString &key : keys)
            copyOr(key, QVariant());
    };

    // A whole number is held as a qlonglong; a fallback given as one is taken without a conversion.
    static const QVariant zero = qlonglong(0);

    reserveStoredValues();
    setCodeRecordFromDictionary(
        dictionary, localeKey, localeCodeKey, localeEntity, defaultLocaleInManagedObjectContext);
    copy({VLAttributeKey::title});
    copy({VLAttributeKey::genre, VLAttributeKey::source, VLAttributeKey::copies, VLAttributeKey::price});
    setCodeRecordFromDictionary(
        dictionary, priceLocaleKey, priceLocaleCodeKey, priceLocaleEntity, defaultPriceLocaleInManagedObjectContext);
    copy({VLAttributeKey::pricePaid});
    setCodeRecordFromDictionary(dictionary, pricePaidLocaleKey, pricePaidLocaleCodeKey, priceLocaleEntity,
        defaultPricePaidLocaleInManagedObjectContext);
    copy({VLAttributeKey::format, VLAttributeKey::language, VLAttributeKey::originalLanguage, VLAttributeKey::dateUsed,
        VLAttributeKey::datePublished, VLAttributeKey::originalDatePublished});
    copyOr(VLAttributeKey::usedFlag, false);
    copyOr(VLAttributeKey::rating, zero);
    // A picture the dictionary does not carry clears one the item carries; most dictionaries
    // carry none and most items hold none, and then there is nothing to set or clear. The keys
    // share their beginning, so one search of the sorted keys tells whether the dictionary holds
    // any of them.
    static const QString carriedPrefix = [] {
        QString prefix = carriedImageKeys.first();
        for (const QString &key : carriedImageKeys) {
            qsizetype shared = 0;
            while (shared < prefix.size() && shared < key.size() && prefix.at(shared) == key.at(shared))
                ++shared;
            prefix.truncate(shared);
        }
        return prefix;
    }();
    const auto firstCarried = dictionary.lowerBound(carriedPrefix);
    const bool mayCarry = firstCarried != dictionary.cend() && firstCarried.key().startsWith(carriedPrefix);
    if (mayCarry || (m_rare && !m_rare->carried.isEmpty())) {
        for (const QString &key : carriedImageKeys) {
            if (const auto carried = dictionary.constFind(key); carried != dictionary.cend())
                setValue(key, *carried);
            else if (m_rare && m_rare->carried.contains(key))
                setValue(key, QVariant());
        }
    }
    copy({VLAttributeKey::notes, VLAttributeKey::condition, VLAttributeKey::productDescription});
    setKeywords(VLCategory::deepMutableCopy(VLCategory::arrayValue(dictionary.value(keywordsKey))));
    copyOr(VLAttributeKey::signedFlag, false);
    // An imported item without the key is not owned, unlike a new one.
    copyOr(VLAttributeKey::ownedFlag, false);
    copy({VLAttributeKey::location, VLAttributeKey::dateObtained});
    copyOr(VLAttributeKey::dateObtainedBitFlag, zero);
    copy({VLAttributeKey::series});
    if (storedValue(dateUsedKey).isValid())
        setStoredValue(usedFlagKey, true);
    copyOr(VLAttributeKey::dateUsedBitFlag, zero);
    copyOr(VLAttributeKey::datePublishedBitFlag, zero);
    copyOr(VLAttributeKey::originalDatePublishedBitFlag, zero);
    copyOr(VLAttributeKey::lockedFlag, false);

    const KindTable &kind = kindTable();
    for (const QString &key : kind.dictionaryKeys)
        take(key, QVariant(), [this](const QString &name, const QVariant &value) { setStoredValue(name, value); });
    for (const ListRow &row : kind.lists)
        takeList(dictionary, row);
    // The derived values (the title without its article, the overdue and cover flags and the
    // kind's own) only read what was set above, so they are worked out once, here.
    updateAttributes();
    fitStoredValues();
}

void VLItem::takeList(const QVariantMap &dictionary, const ListRow &row)
{
    const bool alternate = !row.alternateKey.isEmpty() && dictionary.contains(row.alternateKey)
        && (row.alternateWins || !dictionary.contains(row.key));
    if (!alternate) {
        setList(row.key, VLCategory::arrayValue(dictionary.value(row.key)));
        return;
    }
    const QVariantList values = VLCategory::arrayValue(dictionary.value(row.alternateKey));
    // Names given for a role list (a delimited-text row) are role dictionaries without a role,
    // read by the list's own rule: kept, not lost.
    if (row.alternateKey == namesKeyOf(row)) {
        // As setList() would take them, without a dictionary made for each name.
        if (const ListRow *listed = listRow(row.key); listed && !listed->roleEntity.isEmpty()) {
            replaceListOids(*listed, roleOidArrayForNames(values, listed->roleEntity, listed->missingRole));
            updateListData(row.key);
            return;
        }
        QVariantList roleDictionaries;
        for (const QVariant &name : values)
            roleDictionaries.append(QVariantMap {{nameKey, name}});
        setList(row.key, roleDictionaries);
        return;
    }
    setList(row.key, values);
}

VLItem::DisplayTitles VLItem::displayTitles() const
{
    // The keys that dictionaryFromDisplayDictionary() has set when it reaches a column; on most rows
    // most columns are missing, and only these need taking away.
    QSet<QString> reached;
    const auto translated = [&reached](const QList<ColumnTitle> &columns) {
        QList<DisplayColumn> titles;
        titles.reserve(columns.size());
        for (const ColumnTitle &column : columns) {
            titles.append(
                {VLLocalizedString(QString::fromLatin1(column.title)), column.key, reached.contains(column.key)});
            reached.insert(column.key);
        }
        return titles;
    };
    DisplayTitles titles;
    titles.common = translated(displayColumns);
    QVariantMap defaults;
    addDisplayDefaults(defaults);
    for (auto value = defaults.cbegin(); value != defaults.cend(); ++value)
        reached.insert(value.key());
    titles.kind = translated(kindTable().displayColumns);
    qsizetype place = 0;
    for (const QList<DisplayColumn> *columns : {&titles.common, &titles.kind}) {
        for (const DisplayColumn &column : *columns)
            titles.columnsOfTitle[column.title].append(place++);
    }
    return titles;
}

QVariantMap VLItem::dictionaryFromDisplayDictionary(const QVariantMap &displayDictionary) const
{
    return dictionaryFromDisplayDictionary(displayDictionary, displayTitles());
}

QVariantMap VLItem::dictionaryFromDisplayDictionary(
    const QVariantMap &displayDictionary, const DisplayTitles &titles) const
{
    QVarLengthArray<const QVariant *, 128> given(titles.common.size() + titles.kind.size());
    std::fill(given.begin(), given.end(), nullptr);
    for (auto field = displayDictionary.cbegin(); field != displayDictionary.cend(); ++field) {
        if (const auto places = titles.columnsOfTitle.constFind(field.key()); places != titles.columnsOfTitle.cend()) {
            for (const qsizetype place : *places)
                given[place] = &field.value();
        }
    }
    return dictionaryFromDisplayColumns(given.constData(), titles);
}

QVariantMap VLItem::dictionaryFromDisplayColumns(const QVariant *const *given, const DisplayTitles &titles) const
{
    QVariantMap result;
    takeDisplayColumns(result, titles.common, given);
    addDisplayDefaults(result);
    takeDisplayColumns(result, titles.kind, given + titles.common.size());
    return result;
}

void VLItem::handleDisplayDictionary(const QVariantMap &displayDictionary)
{
    handleDictionary(dictionaryFromDisplayDictionary(displayDictionary));
}

void VLItem::handleDisplayDictionary(const QVariantMap &displayDictionary, const DisplayTitles &titles)
{
    handleDictionary(dictionaryFromDisplayDictionary(displayDictionary, titles));
}

void VLItem::clearAttributes(const QStringList &names)
{
    static const QStringList plainKeys = {VLAttributeKey::format, VLAttributeKey::series,
        VLAttributeKey::productDescription, VLAttributeKey::notes, VLAttributeKey::condition};
    static const QStringList partialDates = {VLAttributeKey::datePublished, VLAttributeKey::originalDatePublished};
    static const QStringList loanFields
        = {VLAttributeKey::lentToName, VLAttributeKey::lentToEmail, VLAttributeKey::dateLent};

    for (const QString &name : names) {
        if (name == QLatin1String("cover")) {
            if (VLImage *cover = coverImage()) {
                // A cover staged but never saved would otherwise still be filed into the package.
                if (VLManagedObjectContext *library = managedObjectContext())
                    library->deleteImageWithFilename(cover->filename());
                setCoverImage(nullptr);
                context()->deleteObject(cover);
            }
            updateCoverImageStatus();
        } else if (name == priceKey) {
            setStoredValue(priceKey, QVariant());
            setPriceLocale(usDollarCode);
        } else if (name == pricePaidKey) {
            setStoredValue(pricePaidKey, QVariant());
            setPricePaidLocale(usDollarCode);
        } else if (name == titleKey) {
            setStoredValue(titleKey, QVariant());
            updateTitleWithoutLeadingArticle();
        } else if (plainKeys.contains(name)) {
            setStoredValue(name, QVariant());
        } else if (partialDates.contains(name)) {
            setStoredValue(name, QVariant());
            setStoredValue(name + bitFlagSuffix, 0);
        } else if (loanFields.contains(name)) {
            setValue(name, QVariant());
        } else if (name == QLatin1String("dateDue")) {
            setDateDue(QDateTime());
            updateOverdueStatus();
        }
    }

    const KindTable &kind = kindTable();
    for (const QString &name : names) {
        if (kind.clearableKeys.contains(name))
            setStoredValue(name, QVariant());
        for (const ListRow &row : kind.lists) {
            if (name != row.clearedName)
                continue;
            setList(row.key, {});
            if (row.refresh)
                row.refresh(*this);
        }
    }
}

VLItem *VLItem::clone(VLObjectContext *target) const
{
    if (!target)
        return nullptr;
    auto *copy = target->insertNewObject<VLItem>(entityName());
    if (!copy)
        return nullptr;
    copy->takeAttributesFromDictionary(dictionary());
    const QDateTime now = QDateTime::currentDateTime();
    copy->setStoredValue(QStringLiteral("dateAdded"), now);
    copy->setStoredValue(dateModifiedKey, now);

    if (const VLImage *cover = coverImage()) {
        if (VLImage *coverCopy = cover->clone(target)) {
            const QString filename = coverCopy->filename();
            auto *library = dynamic_cast<VLManagedObjectContext *>(target);
            // A cover record whose file could not be copied would point at nothing once saved:
            // the clone goes without a cover instead.
            if (library && !filename.isEmpty()
                && library->insertImageWithFilenameAndOriginalFilename(
                    filename, cover->filename(), managedObjectContext(), !cover->hasBeenSaved()))
                copy->setCoverImage(coverCopy);
            else
                target->deleteObject(coverCopy);
        }
    }
    copy->updateCoverImageStatus();

    if (const VLLendingContext *loan = lendingContext())
        copy->setObject(lendingContextKey, loan->clone(target));
    copy->updateOverdueStatus();
    return copy;
}

void VLItem::removeCoverImage(QVariantMap *result)
{
    VLImage *cover = coverImage();
    if (!cover)
        return;
    if (const QString filename = cover->filename(); !filename.isEmpty()) {
        result->insert(oldImageFilenameKey, filename);
        // A cover staged but never saved would otherwise still be filed into the package.
        if (VLManagedObjectContext *library = managedObjectContext())
            library->deleteImageWithFilename(filename);
    }
    setCoverImage(nullptr);
    context()->deleteObject(cover);
}

// A picture made ready to become a cover: its bytes, what the record says of them and the new
// file name they go under.
struct VLItem::CoverPicture
{
    QByteArray bytes;
    QString format;
    QSize size;
    bool userFlag = true;
    QString filename;
};

std::optional<VLItem::CoverPicture> VLItem::coverPicture(
    const QImage &picture, const QByteArray &data, const QString &url, const QString &type, bool isUser)
{
    CoverPicture cover;
    if (data.isEmpty()) {
        cover.bytes = encoded(picture, "PNG");
        cover.format = QStringLiteral("PNG");
        cover.size = picture.size();
    } else {
        // Bytes that make no usable picture leave the current cover alone: a site that answers a
        // placeholder must not cost the user a cover.
        if (!VLCategory::isValidImage(data))
            return std::nullopt;
        const QImage bitmap = QImage::fromData(data);
        cover.size = bitmap.size();
        cover.userFlag = isUser;
        cover.format = keptFormat(type, url);
        if (!cover.format.isEmpty()) {
            cover.bytes = data;
        } else {
            cover.bytes = encoded(bitmap, "JPEG");
            cover.format = QStringLiteral("JPEG");
        }
    }
    if (cover.bytes.isEmpty())
        return std::nullopt;
    // Always a new name: a file in the package is never rewritten, so a save cut short cannot
    // leave a saved record with another picture, or none.
    cover.filename = VLOid::uuid() + QLatin1Char('.') + extensionOfFormat(cover.format);
    return cover;
}

bool VLItem::replaceCoverImage(const CoverPicture &cover, QVariantMap *result)
{
    auto *record = context()->insertNewObject<VLImage>(imageEntity);
    if (!record)
        return false;
    record->setStoredValue(QStringLiteral("format"), cover.format);
    record->setStoredValue(QStringLiteral("userFlag"), cover.userFlag);
    record->setStoredValue(QStringLiteral("size"), cover.bytes.size());
    record->setStoredValue(QStringLiteral("width"), cover.size.width());
    record->setStoredValue(QStringLiteral("height"), cover.size.height());
    record->setStoredValue(VLImage::filenameKey, cover.filename);
    record->setCachedImageData(cover.bytes);
    result->insert(newImageFilenameKey, cover.filename);
    result->insert(newImageDataKey, cover.bytes);

    removeCoverImage(result);
    setCoverImage(record);
    return true;
}

QVariantMap VLItem::handleImage(
    const QImage &picture, const QByteArray &data, const QString &url, const QString &type, bool isUser)
{
    QVariantMap result;
    if (!context())
        return result;
    if (picture.isNull() && data.isEmpty()) {
        removeCoverImage(&result);
        return result;
    }
    if (const std::optional<CoverPicture> cover = coverPicture(picture, data, url, type, isUser))
        replaceCoverImage(*cover, &result);
    return result;
}

bool VLItem::takeInCover(
    const QImage &picture, const QByteArray &data, const QString &url, const QString &type, bool isUser)
{
    VLManagedObjectContext *library = managedObjectContext();
    if (!library)
        return false;
    QVariantMap result;
    if (picture.isNull() && data.isEmpty()) {
        removeCoverImage(&result);
    } else {
        const std::optional<CoverPicture> cover = coverPicture(picture, data, url, type, isUser);
        // The file first: a record is linked only once its picture waits to be filed.
        if (!cover || !library->insertImageWithFilename(cover->filename, cover->bytes))
            return false;
        if (!replaceCoverImage(*cover, &result)) {
            library->deleteImageWithFilename(cover->filename);
            return false;
        }
    }
    updateCoverImageStatus();
    return true;
}

// --- Merge of fetched results -------------------------------------------------------------------------

namespace {

// An order as the merge records it, read where it lies: a conversion of its own costs as much as
// the rest of a key's step.
qint64 orderOf(const QVariant &recorded)
{
    return recorded.typeId() == QMetaType::LongLong ? *static_cast<const qlonglong *>(recorded.constData())
                                                    : recorded.toLongLong();
}

// The place in a dictionary a merge reaches, stepping on from key to key in key order. A
// dictionary that starts empty (a row's first result) is made as a plain sorted tree, each key set
// at its end with one comparison and no search, and handed to the dictionary whole once the walk
// is done: the dictionary's own insertion searches for the place twice.
class MergePlace
{
public:
    explicit MergePlace(QVariantMap &dictionary)
        : m_dictionary(dictionary)
    {
        if (dictionary.isEmpty()) {
            m_fresh.emplace();
        } else {
            m_place = dictionary.begin();
            m_end = dictionary.end();
        }
    }

    // The value held under the key, or null; the keys are asked for in key order.
    QVariant *find(const QString &key)
    {
        if (m_fresh)
            return nullptr;
        int relation = -1;
        while (m_place != m_end && (relation = VLCategory::compareKeys(m_place.key(), key)) < 0)
            ++m_place;
        return m_place != m_end && relation == 0 ? &m_place.value() : nullptr;
    }

    // The key last asked for, which was not found, with its value.
    void insert(const QString &key, const QVariant &value)
    {
        if (m_fresh)
            m_fresh->emplace_hint(m_fresh->end(), key, value);
        else
            m_place = m_dictionary.insert(m_place, key, value);
    }

    void finish()
    {
        if (m_fresh && !m_fresh->empty())
            m_dictionary = QVariantMap(std::move(*m_fresh));
        m_fresh.reset();
    }

private:
    QVariantMap &m_dictionary;
    std::optional<std::map<QString, QVariant>> m_fresh;
    QVariantMap::iterator m_place;
    QVariantMap::iterator m_end;
};

} // namespace

bool VLItem::mayTransferKey(const QString &key, const QVariantMap &orderDictionary, qint64 order)
{
    const auto found = orderDictionary.constFind(key);
    return found == orderDictionary.cend() || orderOf(found.value()) > order;
}

namespace {

// A result's entries in key order as pairs of key and value, and the value of one key, for a result
// held as a dictionary or as a run of entries alike.
auto entriesOf(const QVariantMap &source)
{
    return source.asKeyValueRange();
}

VLFetchedEntries entriesOf(VLFetchedEntries source)
{
    return source;
}

QVariant valueIn(const QVariantMap &source, const QString &key)
{
    return source.value(key);
}

// Asked only for the currency of a price: a result's few entries are walked.
QVariant valueIn(VLFetchedEntries source, const QString &key)
{
    const auto found = std::find_if(
        source.begin(), source.end(), [&key](const std::pair<QString, QVariant> &entry) { return entry.first == key; });
    return found != source.end() ? found->second : QVariant();
}

// The orders a merge records, held as a dictionary stepped through in key order, or by the keys'
// slots. Each answers whether a result of the order takes the key, and records it if so.
class OrdersByKey
{
public:
    explicit OrdersByKey(QVariantMap &orderDictionary)
        : m_place(orderDictionary)
    {
    }

    bool take(const QString &key, const VLMergedKeys::Entry *, qint64 order)
    {
        if (QVariant *recorded = m_place.find(key)) {
            if (orderOf(*recorded) <= order)
                return false;
            *recorded = order;
        } else {
            m_place.insert(key, order);
        }
        return true;
    }

    void finish() { m_place.finish(); }

private:
    MergePlace m_place;
};

class OrdersBySlot
{
public:
    OrdersBySlot(const VLMergedKeys &keys, VLMergeOrders orders)
        : m_keys(keys)
        , m_orders(orders)
    {
    }

    bool take(const QString &, const VLMergedKeys::Entry *merged, qint64 order)
    {
        qint64 &recorded = m_orders[size_t(m_keys.slotOf(merged))];
        if (recorded != VLMergedKeys::noOrder && recorded <= order)
            return false;
        recorded = order;
        return true;
    }

    void finish() { }

private:
    const VLMergedKeys &m_keys;
    VLMergeOrders m_orders;
};

template <class Source, class Orders>
void transferKeysFrom(
    const VLMergedKeys &keys, const Source &source, QVariantMap &destination, Orders &&orders, qint64 order)
{
    // A site's result holds a few of the many keys a kind merges, and a batch merges one result per
    // site and code: the result is walked once, and each of its keys looked up among the kind's.
    // The result, the orders and the destination all hold their keys sorted, so each key's place in
    // the other two lies on from the place of the key before it: found by stepping on, not by a
    // search from the root for every key, and handed to the insertion that needs no search of its
    // own. The price and a converted key take their orders in the same step; their values, which go
    // under other keys, are placed once the walk is done.
    const QVariant *price = nullptr;
    QVarLengthArray<std::pair<const VLMergedKeys::Entry *, const QVariant *>, 2> converted;
    MergePlace values(destination);
    for (const auto &[key, value] : entriesOf(source)) {
        if (!value.isValid())
            continue;
        const VLMergedKeys::Entry *merged = keys.find(key);
        if (!merged)
            continue;
        if (!orders.take(key, merged, order))
            continue;
        if (merged->rule == VLMergedKeys::Rule::Price) {
            price = &value;
        } else if (merged->rule == VLMergedKeys::Rule::Converted) {
            converted.append({merged, &value});
        } else if (QVariant *held = values.find(key)) {
            *held = value;
        } else {
            values.insert(key, value);
        }
    }
    orders.finish();
    values.finish();
    for (const auto &[conversion, value] : converted)
        destination.insert(conversion->destinationKey, conversion->convert(*value));
    if (!price)
        return;

    // The price moves with its currency: the result's own, else its country's.
    if (const QVariant currency = valueIn(source, priceLocaleCodeKey); currency.isValid()) {
        destination.insert(priceLocaleCodeKey, currency);
    } else if (const QVariant country = valueIn(source, localeCodeKey); country.isValid()) {
        const QString tableCurrency = VLLocaleTables::currencyOfCountry(country.toString());
        if (!tableCurrency.isNull())
            destination.insert(priceLocaleCodeKey, tableCurrency);
        else
            destination.remove(priceLocaleCodeKey);
    }
    destination.insert(priceKey, *price);
}

} // namespace

void VLItem::transferKeys(const VLMergedKeys &keys, const QVariantMap &source, QVariantMap &destination,
    QVariantMap &orderDictionary, qint64 order)
{
    transferKeysFrom(keys, source, destination, OrdersByKey(orderDictionary), order);
}

void VLItem::transferKeys(
    const VLMergedKeys &keys, VLFetchedEntries source, QVariantMap &destination, VLMergeOrders orders, qint64 order)
{
    transferKeysFrom(keys, source, destination, OrdersBySlot(keys, orders), order);
}

VLMergedKeys VLItem::withTransferredKeys(
    const QStringList &kindKeys, const QList<VLMergedKeys::Conversion> &conversions)
{
    return VLMergedKeys(transferredKeys + kindKeys, priceKey, conversions);
}

const VLMergedKeys &VLItem::mergedKeys()
{
    static const VLMergedKeys keys = withTransferredKeys({});
    return keys;
}

void VLItem::transferDataFromSourceDictionary(
    const QVariantMap &source, QVariantMap &destination, QVariantMap &orderDictionary, qint64 order)
{
    transferKeys(mergedKeys(), source, destination, orderDictionary, order);
}
