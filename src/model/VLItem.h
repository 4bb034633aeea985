#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QImage>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextDocumentFragment>
#include <QUrl>
#include <QVarLengthArray>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <vector>

#include "foundation/VLDatePattern.h"
#include "model/VLManagedObject.h"
#include "model/VLMergedKeys.h"
#include "model/VLRoleRecord.h"
#include "platform/store/VLKeyTable.h"

class VLImage;
class VLItemXMLWriter;
class VLLendingContext;
class VLNamedEntity;
class VLObjectContext;

// What every catalogued thing has, whatever its kind (book, album, movie, comic): the stored
// attributes common to all items, the keywords, the cover and the loan, the values kept in memory
// for sorting and filtering (the sort title, the overdue and cover flags), the display texts of
// prices and dates, and the country and currency records reached by code.
//
// The kinds derive from it. Each describes itself in one constant table (kindTable(): its codes,
// stored attributes, columns and its lists of named entities and role records), which the base
// walks for the life cycle, the attribute dictionary, clearing, searching and the notes; a kind
// overrides updateAttributes() and the text forms only for what no table row can say.
class VLItem : public VLManagedObject
{
public:
    // How a role list of a kind reads a role dictionary without a usable "role".
    enum class MissingRole {
        // A missing role is the empty text (a book's authors); a given role is taken as it is.
        EmptyText,
        // A missing or blank role means no role at all (a movie's cast, a comic's artists and
        // characters).
        NoRole,
    };

    // A column of the delimited-text form: its untranslated title and the attribute key it stands for.
    struct ColumnTitle
    {
        const char *title;
        QString key;
    };

    // One ordered to-many list of a kind. The base keeps its oids in memory, writes them to the data
    // attribute after every change and reads them back at every fetch; the kind's accessors are
    // one-line wrappers around listNames(), roleList(), setList() and the other list helpers.
    struct ListRow
    {
        // The exchange key: an array of names for a plain list ("locSubjects"), of {"name", "role"}
        // dictionaries for a role list ("authorRoleDicts").
        QString key;
        // The stored attribute that holds the oids ("toSubjectData").
        QString dataKey;
        // The named entity of a plain list's oids; empty for a role list.
        QString entity = {};
        // The role-record entity of a role list's oids; empty for a plain list.
        QString roleEntity = {};
        MissingRole missingRole = MissingRole::NoRole;
        // The key under which listNames() is read and the notes export writes the names; the key
        // itself when empty ("authors" for the authors).
        QString namesKey = {};
        // The name by which clearAttributes() empties the list.
        QString clearedName = {};
        // Another key an attribute dictionary may carry the list under: the names key (plain names,
        // each a record without a role by the row's rule) or a key of the same form. It is taken
        // when the dictionary lacks the key, or whenever present if alternateWins.
        QString alternateKey = {};
        bool alternateWins = false;
        // Rebuilds the kind's values derived from the list after clearAttributes() empties it.
        void (*refresh)(VLItem &) = nullptr;
    };

    // What a kind adds to every item, as data that the base walks.
    struct KindTable
    {
        QString xmlTagNameSingular;
        QStringList itemCodeTypes;
        // Stored attributes a new item of the kind starts with, besides the common defaults.
        QVariantMap insertDefaults = {};
        // The stored attributes that the attribute dictionary carries as they are, in its order.
        QStringList dictionaryKeys;
        // The stored attributes that clearAttributes() empties by their own name.
        QStringList clearableKeys;
        // The searched attributes added to the base's: single texts, then lists.
        QStringList indexKeysSingle;
        QStringList indexKeysMultiple;
        // The delimited-text columns added to the base's.
        QList<ColumnTitle> displayColumns;
        QList<ListRow> lists;
    };

    static const QString titleKey;
    static const QString keywordDataKey;
    static const QString localeKey;
    static const QString priceLocaleKey;
    static const QString pricePaidLocaleKey;
    static const QString coverImageKey;
    static const QString lendingContextKey;
    // The pictures and their addresses carried between an attribute dictionary and the editor.
    static const QStringList carriedImageKeys;

    VLItem();

    // --- Class tables ---------------------------------------------------------------------------
    static const QStringList &locales();
    static const QStringList &priceLocales();
    static const QVariantMap &countryCodeToCurrencyCodeDict();
    static const QVariantMap &currencyCodeToCurrencySymbolDict();
    // Gives looked-up attributes that name a country ("locale") and no currency ("priceLocale")
    // the country's currency, when the table knows one: a new item's prices are then in it.
    static void addCurrencyOfCountry(QVariantMap &attributes);
    // Language code -> its leading articles, in the order they are tried.
    static const QMap<QString, QStringList> &leadingArticleDictionary();
    // The languages whose articles citations consult, in order.
    static const QStringList &leadingArticleArray();

    // --- Country and currency records -------------------------------------------------------------
    // The records of "US" and "USD" in the given context (each found once per context); nothing
    // when the context has none.
    static VLStoredObject *defaultLocaleInManagedObjectContext(VLObjectContext *context);
    static VLStoredObject *defaultPriceLocaleInManagedObjectContext(VLObjectContext *context);
    static VLStoredObject *defaultPricePaidLocaleInManagedObjectContext(VLObjectContext *context);
    // The first record with exactly that code; nothing for an empty code or when none has it.
    static VLStoredObject *localeForLocaleCode(const QString &code, VLObjectContext *context);
    static VLStoredObject *priceLocaleForPriceLocaleCode(const QString &code, VLObjectContext *context);

    // The country code; a null text without a country.
    QString locale() const;
    // The currency codes; the default currency's code when the item has no currency record.
    QString priceLocale() const;
    QString pricePaidLocale() const;
    // A blank or null code clears the link; a code that no record has leaves the item without one.
    void setLocale(const QString &code);
    void setPriceLocale(const QString &code);
    void setPricePaidLocale(const QString &code);

    // --- Life cycle -------------------------------------------------------------------------------
    const VLKeyTable &keyTable() const override;
    // The insert defaults: dates added and modified now, one copy, owned, the default country and
    // currencies, no rating, no keywords.
    void awakeFromInsert() override;
    // Reads the keywords and gives a missing currency the default one.
    void awakeFromFetch() override;
    // Recomputes the values kept in memory: the sort title, the overdue flag, the cover flag.
    virtual void updateAttributes();

    // --- What the kinds provide (nothing here) -----------------------------------------------------
    // The kind's table; a plain item's is empty.
    virtual const KindTable &kindTable() const;
    // The names of the kind's product-code attributes.
    QStringList itemCodeTypes() const { return kindTable().itemCodeTypes; }
    // The kind's links to shop pages.
    virtual QVariantList urlDictionariesWithAssociateTag(const QString & /*associateTag*/) const { return {}; }
    // The address of the kind's first link with the given associate tag; an empty address when it
    // has none. url() is the same without a tag.
    QUrl urlWithAssociateTag(const QString &associateTag) const;
    QUrl url() const;
    // The element name of one item of the kind in the XML form.
    QString xmlTagNameSingular() const { return kindTable().xmlTagNameSingular; }
    // The attribute-dictionary exchange: the common keys, then the stored attributes and the
    // lists of the kind's table.
    //
    // The item's values under their keys; a missing value leaves its key out. The oid, the dates
    // added and modified, the cover and the loan are not part of it.
    QVariantMap dictionary() const;
    // Fills a newly imported item completely: every value is taken, a missing one clears the
    // attribute or sets its default. The dates added and modified, the cover and the loan are left.
    void handleDictionary(const QVariantMap &dictionary);
    // A column of the delimited-text form: its translated title and the key it stands for.
    struct DisplayColumn
    {
        QString title;
        QString key;
        // Whether the key may already hold a value when the column is reached, which a row without
        // the column then takes away.
        bool mayReplace = false;
    };
    // The delimited-text form's columns: the common ones and the kind's own. A caller that converts
    // many rows makes them once, since translating costs more than the rest of a row's conversion.
    struct DisplayTitles
    {
        QList<DisplayColumn> common;
        QList<DisplayColumn> kind;
        // Each title's columns, numbered through the common ones and then the kind's: a row names a
        // few of the many columns, so its fields are looked up rather than every column.
        QHash<QString, QList<qsizetype>> columnsOfTitle;
    };
    DisplayTitles displayTitles() const;
    // A row of the delimited-text form, keyed by localised column titles, as an attribute
    // dictionary; the values are taken as they are.
    QVariantMap dictionaryFromDisplayDictionary(const QVariantMap &displayDictionary) const;
    QVariantMap dictionaryFromDisplayDictionary(
        const QVariantMap &displayDictionary, const DisplayTitles &titles) const;
    // The same from a row already laid out by the titles' columns: given[place] is the value of the
    // column at that place (numbered as in columnsOfTitle), null where the row lacks its title.
    QVariantMap dictionaryFromDisplayColumns(const QVariant *const *given, const DisplayTitles &titles) const;
    // Clears the named attributes ("cover", "price", "title"...); names the item does not clear are
    // ignored. Does not touch the date modified.
    virtual void clearAttributes(const QStringList &names);

    // --- Attribute dictionary ------------------------------------------------------------------------
    // The keys that carry a new cover or tell which keys to clear; takeAttributesFromDictionary()
    // does not set them.
    static const QString imageKey;
    static const QString imageUrlKey;
    static const QString allKeysKey;
    // The result keys of handleImage().
    static const QString newImageFilenameKey;
    static const QString newImageDataKey;
    static const QString oldImageFilenameKey;

    // A new item of the entity in the context (with the insert defaults) that has taken the
    // dictionary's values; nothing for an unknown entity or one that is no item.
    static VLItem *itemFromAttributeDictionary(
        const QVariantMap &dictionary, VLObjectContext *context, const QString &entityName);

    // A new item of the entity in the context with its oid, its dates added and modified and the
    // kind's insert defaults, but not the defaults handleDictionary() sets from any dictionary
    // (copies, flags, rating, country and currencies): handleDictionary() must fill it before
    // anything else reads it. Nothing for an unknown entity or one that is no item.
    static VLItem *newItemForDictionary(VLObjectContext *context, const QString &entityName);

    // Applies a dictionary: sets each key whose value differs from the item's (a key the item does
    // not have changes nothing but counts as a change), clears the keys named under "allKeys" that
    // the dictionary lacks, stores a blank product code as no code, marks the item modified when
    // anything changed and recomputes the values kept in memory. A product code the dictionary
    // lacks is kept unless "allKeys" names it. Answers whether anything changed.
    bool takeAttributesFromDictionary(const QVariantMap &dictionary);
    // dictionaryFromDisplayDictionary(), then handleDictionary() with the result.
    void handleDisplayDictionary(const QVariantMap &displayDictionary);
    void handleDisplayDictionary(const QVariantMap &displayDictionary, const DisplayTitles &titles);
    // A copy of the item in the target context (the item's own or another library's): its
    // dictionary, new dates added and modified, a copy of the cover record whose file the target
    // stages from this item's library, and a copy of the loan. The caller registers it and adds it
    // to lists.
    VLItem *clone(VLObjectContext *target) const;
    // Takes in a new cover from a picture or its bytes (the bytes win when both are given): a new
    // cover record replaces the old one, and the answer says which file to stage ("newImageFilename",
    // "newImageData") and which to remove ("oldImageFilename"). The format is kept when the type
    // ("JPEG", "GIF", "PNG", "TIFF") or the address's extension names one, else the bytes are
    // re-encoded as JPEG; a picture alone is encoded as PNG. Bytes that make no usable picture
    // leave the cover as it is and answer nothing; neither picture nor bytes removes the cover.
    // Does not refresh the cover flag.
    QVariantMap handleImage(
        const QImage &picture, const QByteArray &data, const QString &url, const QString &type, bool isUser);
    // The whole intake of a cover, as every caller needs it: handleImage(), the new picture staged
    // in the library (the replaced one marked for removal) and the cover flag refreshed. The
    // picture is staged before the record is linked, so no record ever names a missing file.
    // Answers whether the cover is now as asked; false (and the cover as it was) for bytes that
    // make no usable picture, outside a library or when the picture cannot be staged.
    bool takeInCover(const QImage &picture, const QByteArray &data, const QString &url = {}, const QString &type = {},
        bool isUser = false);

    // --- Merge of fetched results --------------------------------------------------------------------
    // Moves the values of one fetched result into the dictionary being assembled for an item: a key
    // is taken unless a result of the same or a lower (more preferred) order has already supplied
    // it; the order dictionary records, per key, the order of the result whose value the
    // destination holds ("price" stands for the price with its currency). The kinds add their own
    // keys to the base's.
    static void transferDataFromSourceDictionary(
        const QVariantMap &source, QVariantMap &destination, QVariantMap &orderDictionary, qint64 order);
    // The keys the base merges and the price, which the kinds add theirs to.
    static const VLMergedKeys &mergedKeys();
    // The rule for each key of a kind's list, in one walk of the result. Each key is taken or left
    // on its own, the price and a converted key by their own orders too.
    static void transferKeys(const VLMergedKeys &keys, const QVariantMap &source, QVariantMap &destination,
        QVariantMap &orderDictionary, qint64 order);
    // The same for a result held as its entries in key order, which need not be made a dictionary
    // first, with the orders held by the keys' slots.
    static void transferKeys(const VLMergedKeys &keys, VLFetchedEntries source, QVariantMap &destination,
        VLMergeOrders orders, qint64 order);
    // Whether a result of this order may still supply the key.
    static bool mayTransferKey(const QString &key, const QVariantMap &orderDictionary, qint64 order);

    // --- XML form -----------------------------------------------------------------------------------
    // The item's element: the opening line of its kind's tag, the body lines, the closing line.
    QString formatXML() const;
    // The same with the cover image's file name as the last body line when there is a cover.
    QString formatXMLWithImage() const;
    // The body lines of the children every item has. The kinds append theirs to this text.
    virtual QString xmlData() const;
    QString xmlDataWithImage() const;

    // --- Music-player notes ---------------------------------------------------------------------------
    // The display text of one attribute for the notes and small-screen exports; nothing when the
    // item has no value for the key, or none worth a line. The kinds answer their own lists and
    // numbers and hand every other key to this.
    virtual QString exportToIPodStringForKey(const QString &key) const;

    // --- Quick search and search index ------------------------------------------------------------------
    // Whether the text occurs in one of the searched attributes, case aside (an accented letter only
    // matches itself, however it is composed). The empty text occurs nowhere.
    bool containsString(const QString &text) const;
    // The keys of the searched attributes that hold one text, then of those that hold a list: the
    // base's answer the common ones, a kind's add those of its table (with ...OfKind()).
    virtual QStringList indexKeysSingle() const;
    virtual QStringList indexKeysMultiple() const;
    // The item's search text: the values of indexKeysSingle() and the lists of indexKeysMultiple(),
    // those present, in order, joined by single spaces.
    QString indexedString() const;

    // --- Detail pane --------------------------------------------------------------------------------------
    // The "languages" and "lending" pages: one paragraph per field, a bold label dimmed when the
    // field has no value, then the value; built anew, in the current look's colours, at each call.
    QTextDocumentFragment languagesAttributedString() const;
    QTextDocumentFragment lendingAttributedString() const;

    // --- Title ------------------------------------------------------------------------------------
    QString title() const;
    // The title without its leading article, for sorting; kept in memory.
    const QString &titleWithoutLeadingArticle() const { return m_titleWithoutLeadingArticle; }
    void setTitleWithoutLeadingArticle(const QString &title) { m_titleWithoutLeadingArticle = title; }
    void updateTitleWithoutLeadingArticle();
    // The order of two items by title (case-sensitive): negative, 0 or positive.
    int compare(const VLItem &other) const;

    // --- Flags ------------------------------------------------------------------------------------
    bool isOwned() const;
    bool isLocked() const;
    bool isSigned() const;
    bool isUsed() const;
    bool isOverdue() const { return m_overdueFlag != 0; }
    int overdueFlag() const { return m_overdueFlag; }
    bool hasCoverImage() const { return m_hasCoverImageFlag != 0; }
    int hasCoverImageFlag() const { return m_hasCoverImageFlag; }
    bool isLentOut() const;
    int lentOutFlag() const { return isLentOut() ? 1 : 0; }
    // Whether the item has not been saved yet.
    bool isNew() const;

    // --- Loan ---------------------------------------------------------------------------------------
    VLLendingContext *lendingContext() const;
    // A true value lends the item (making its loan record); a false or missing one ends the loan
    // and deletes its record.
    void setLentOutFlag(const QVariant &flag);
    // Null texts and invalid dates without a loan.
    QString lentToName() const;
    QString lentToEmail() const;
    QString lentToNameLastNameFirst() const;
    QDateTime dateLent() const;
    QDateTime dateDue() const;
    // A value lends the item first when it is not lent; a missing value clears the field of a
    // loan and does nothing without one. Setting the due date does not refresh the overdue flag.
    void setLentToName(const QString &name);
    void setLentToEmail(const QString &email);
    void setDateLent(const QDateTime &date);
    void setDateDue(const QDateTime &date);
    // Overdue: due on a calendar day before today (due today is not overdue).
    void updateOverdueStatus();

    // --- Display texts ------------------------------------------------------------------------------
    // The prices in their currencies ("$12.50", "€1.234,50"); null texts without a price.
    QString priceString() const;
    QString pricePaidString() const;
    // The dates at their precision; null texts without a date.
    QString dateObtainedString() const;
    QString datePublishedString() const;
    QString originalDatePublishedString() const;
    // Without a date: the localised "Yes" or "No" of the used flag.
    QString dateUsedString() const;
    QString dateLentString() const;
    QString dateDueString() const;
    QString dateAddedString() const;
    QString dateModifiedString() const;
    // The formatter of a date attribute at its precision (full dates for other names).
    VLDatePattern dateFormatterForKey(const QString &key) const;
    // The precision of a partial-date attribute; 0 for other names.
    qint64 dateBitForKey(const QString &key) const;
    // The Gregorian year of the publication dates as a number; nothing without a date.
    QVariant year() const;
    QVariant originalYear() const;

    // --- Cover --------------------------------------------------------------------------------------
    VLImage *coverImage() const;
    // Drops the picture kept by imageForKey(), then links the cover.
    void setCoverImage(VLImage *image);
    // The cover's bytes (read once and kept by the cover record, or read without keeping them).
    QByteArray largestImageAvailable() const;
    QByteArray largestImageAvailableUncached() const;
    // The cover as a picture at its pixel size; a null image without one.
    QImage image() const;
    // The picture of the data under a name, made once and kept until the cover changes: later
    // calls answer it whatever name they give.
    QImage imageForKey(const QString &key);
    void updateCoverImageStatus();

    // --- Keywords -------------------------------------------------------------------------------------
    QStringList keywordOids() const;
    // Does not write the stored data; updateKeywordData() does.
    void setKeywordOids(const QStringList &oids) { m_keywordOids = std::make_unique<QStringList>(oids); }
    QStringList keywords() const;
    // Finds or makes a keyword record for each name that is a text with a non-blank character.
    void setKeywords(const QVariantList &names);
    QString firstKeyword() const;
    void updateKeywordData();

    // --- Lists of oids (the kinds' lists follow the keywords' pattern) -------------------------------
    // The oids of the named entities with these names, found by exact name among the entity's
    // registered records or made and registered. Elements that are no texts or blank are skipped.
    QStringList oidArrayForIncomingArray(const QVariantList &names, const QString &entityName);
    // The distinct non-blank texts under the key of the dictionaries, first occurrence first.
    static QStringList stringsForArray(const QVariantList &dictionaries, const QString &key);
    // The oids of role records ({"name", "role"} dictionaries), found by exact name and role or
    // made and registered, with their named entities found or made the same way.
    QStringList roleOidArrayForIncomingArray(
        const QVariantList &roleDictionaries, const QString &roleEntityName, MissingRole missingRole);
    // The names of the records of the oids that resolve, in order.
    QStringList namesForOids(const QStringList &oids, const QString &entityName) const;
    // {"name", "role"} of the role records of the oids that resolve, in order ("" when absent).
    QVariantList roleDictionariesForOids(const QStringList &oids, const QString &roleEntityName) const;
    // An oid array from and to its stored data attribute.
    QStringList oidArrayForDataKey(const QString &dataKey) const;
    void writeOidArray(const QStringList &oids, const QString &dataKey);

    // --- The kind's lists (the rows of kindTable().lists, named by their key) --------------------------
    // A key that names no list of the kind reads as an empty list and sets nothing.
    //
    // The oid array kept in memory.
    QStringList listOids(const QString &key) const;
    // A plain list's names in stored order, repeats kept; a role list's distinct non-blank names,
    // first occurrence first.
    QStringList listNames(const QString &key) const;
    // A role list's {"name", "role"} dictionaries in order, repeats kept; "" for a missing part.
    QVariantList roleList(const QString &key) const;
    // The oid of each role record's named entity, in order.
    QStringList listNamedEntityOids(const QString &key) const;
    // Adds to the set every object the item refers to: its keywords, the entries of its lists
    // (named entities or role records) and the named entities behind its role records. They are
    // found by their oids' bits where they can be, without a text of each oid, since every save
    // that may have lost a use asks this of every item.
    void addListedObjects(QSet<const VLManagedObject *> &objects) const;
    // A plain list from names, a role list from role dictionaries (read by the row's missing-role
    // rule); the data attribute is written.
    void setList(const QString &key, const QVariantList &values);
    // A role list from plain names: records without a role (a record whose role is the empty text
    // is another record).
    void setListNames(const QString &key, const QVariantList &names);
    // Writes the oid array to the list's data attribute.
    void updateListData(const QString &key);

    // --- Carried pictures ------------------------------------------------------------------------------
    // The values of carriedImageKeys ("imageSmall"... as data, "imageSmallUrl"... as texts), held
    // in memory only.
    QVariant carriedValue(const QString &key) const { return m_rare ? m_rare->carried.value(key) : QVariant(); }
    void setCarriedValue(const QString &key, const QVariant &value);

protected:
    // --- The kinds' merge of fetched results ---------------------------------------------------------
    // The base's merged keys and the price with a kind's, so that a kind walks a result once for
    // all of them (with transferKeys()).
    static VLMergedKeys withTransferredKeys(
        const QStringList &kindKeys, const QList<VLMergedKeys::Conversion> &conversions = {});

    // --- The kinds' text forms -----------------------------------------------------------------------
    // A searched attribute of a kind: one text, or a list of texts searched as one text.
    struct SearchedKey
    {
        QString key;
        bool isList = false;
    };
    // Whether the text occurs in the value of one of the keys, tried in order until one holds it.
    bool valuesContainString(const QList<SearchedKey> &keys, const QString &text) const;
    // Whether the item has a value for the key (see VLValue::isNothing).
    bool hasValueForKey(const QString &key) const;
    // List entries as the notes join them (", "); nothing for no entry.
    static QString joinedForNotes(const QStringList &entries);
    // The tags of the last lines of a kind's XML body ("read", "dateRead", "datePublished",
    // "originalDatePublished" for a book).
    struct UseAndDateTags
    {
        QString used;
        QString dateUsed;
        QString published;
        QString originalPublished;
    };
    // The used flag, then the dates used, published and first published, each with its precision.
    void addUseAndDates(VLItemXMLWriter &xml, const UseAndDateTags &tags) const;

    // --- What the kinds share -------------------------------------------------------------------------
    // The first of a list; a null text for an empty one.
    static QString firstOf(const QStringList &list);
    // The last-name-first form that the kinds sort their people and characters by: the name
    // trimmed, then the part after its last space (not a line break), ", " and the part before.
    static QString nameLastNameFirst(const QString &name);
    static QStringList namesLastNameFirst(const QStringList &names);
    // The role records of a role list whose oids resolve, in order.
    using RoleRecords = QVarLengthArray<const VLRoleRecord *, 8>;
    RoleRecords roleRecords(const QString &key) const;
    // The distinct non-blank parts (roleListName, roleListRole) of those records, first occurrence
    // first: what stringsForArray() makes of the role dictionaries, without a dictionary each.
    QStringList distinctRoleListTexts(const QString &key, QString (*part)(const VLRoleRecord &)) const;
    // The derived texts (VLRoleRecord::derivedTexts()) of the role records of a role list whose
    // oids resolve, in order: what the kinds make their shown lists from without a dictionary per
    // record. They stay valid while the library's names stay the same and no other maker is used.
    using RoleTexts = QVarLengthArray<const VLRoleRecord::Texts *, 8>;
    RoleTexts roleTexts(const QString &key, VLRoleRecord::TextsMaker make) const;
    // A record's name and role as the role dictionaries give them: "" for a missing one.
    static QString roleListName(const VLRoleRecord &record);
    static QString roleListRole(const VLRoleRecord &record);
    // The oids of the named entities of the role records of the oids that resolve, in order.
    QStringList namedEntityOidsForRoleOids(const QStringList &oids, const QString &roleEntityName) const;
    // The oids of role records without a role for plain names (elements that are no texts or blank
    // are skipped); a record whose role is the empty text is another record.
    QStringList roleOidArrayForNames(const QVariantList &names, const QString &roleEntityName);
    // The same with a kind's rule for the missing role (a role list's names in a delimited-text row).
    QStringList roleOidArrayForNames(const QVariantList &names, const QString &roleEntityName, MissingRole missingRole);
    // The key-table entry of a list under its key (or another name): it reads the exchange form
    // and sets the list from one.
    static VLKeyTable::Entry listEntry(const QString &listKey, const QString &entryKey = {});
    // The key-table entry of a role list's plain names: it reads listNames() and sets the list with
    // setListNames().
    static VLKeyTable::Entry listNamesEntry(const QString &entryKey, const QString &listKey);
    // The common index keys followed by the kind's table's.
    QStringList indexKeysSingleOfKind() const;
    QStringList indexKeysMultipleOfKind() const;
    // The stored values of the keys that have one, into a dictionary.
    void addStoredValues(QVariantMap &dictionary, const QStringList &keys) const;
    // Each column's value, given[column] where the row has its title, goes into the result under its
    // key; a title the row lacks removes the key where the column may replace a value.
    static void takeDisplayColumns(
        QVariantMap &result, const QList<DisplayColumn> &columns, const QVariant *const *given);

private:
    struct CoverPicture;

    void attributeDidChange(const QString &key);
    static std::optional<CoverPicture> coverPicture(
        const QImage &picture, const QByteArray &data, const QString &url, const QString &type, bool isUser);
    bool replaceCoverImage(const CoverPicture &cover, QVariantMap *result);
    void removeCoverImage(QVariantMap *result);
    // The record the dictionary gives, or the one of the code it gives, or else the fallback, made
    // only then: most dictionaries give a code.
    void setCodeRecordFromDictionary(const QVariantMap &dictionary, const QString &relationship, const QString &codeKey,
        const QString &entityName, VLStoredObject *(*fallback)(VLObjectContext *));
    void setCoverImageValue(const QVariant &value);
    void setKeywordsValue(const QVariant &names);
    void setLentToNameValue(const QVariant &name);
    void setLentToEmailValue(const QVariant &email);
    void setDateLentValue(const QVariant &date);
    void setDateDueValue(const QVariant &date);
    QVariant yearValue(const QString &dateKey) const;
    QString codeOfLink(const QString &relationship) const;
    void linkCodeRecord(const QString &relationship, const QString &entityName, const QString &code);
    QString formattedPrice(const QString &priceKey, const QString &currencyCode) const;
    QString partialDateString(const QString &dateKey) const;
    void addPartialDate(VLItemXMLWriter &xml, const QString &tag, const QString &dateKey) const;
    VLLendingContext *lendingContextMadeIfNeeded();
    VLNamedEntity *namedEntityWithName(const QString &name, const QString &entityName);
    VLManagedObject *insertRegistered(const QString &entityName);
    // The oid of the role record of the name and role, found or made and registered (its named
    // entity too); nothing when none can be made.
    std::optional<QString> roleOidFor(
        const QString &name, const QString &role, const QString &roleEntityName, const QString &namedEntityName);
    const ListRow *listRow(const QString &key) const;
    // The position of the row in kindTable().lists.
    qsizetype listIndex(const ListRow &row) const;
    // Gives the list new texts; its data is written by updateListData().
    void replaceListOids(const ListRow &row, QStringList oids);
    // The kept texts of the list at the index, if any, the table of them made the first time.
    std::optional<QStringList> &listSlot(qsizetype index) const;
    // The texts of the list at the index, read from its data the first time and kept;
    // replaceListOids() changes them.
    QStringList &listOidsAt(qsizetype index) const;
    // The stored data of the list at the index.
    QByteArray listData(qsizetype index) const;
    // Whether the texts of the list at the index were read from its data.
    bool holdsListTexts(qsizetype index) const;
    // The objects of the entity named by the list at the index, in order, those that resolve.
    QVarLengthArray<VLManagedObject *, 8> listObjects(
        qsizetype index, const QString &entityName, const VLManagedObjectContext &library) const;
    static const QString &namesKeyOf(const ListRow &row);
    void takeList(const QVariantMap &dictionary, const ListRow &row);
    QVariant listValue(const QString &key) const;

    // First, in the room the stored object leaves after its last member: a large library holds an
    // item for every row.
    quint8 m_overdueFlag = 0;
    quint8 m_hasCoverImageFlag = 0;
    // The keywords' oids, once asked for or set; until then they are their stored data, as a list's
    // (see m_listOids).
    mutable std::unique_ptr<QStringList> m_keywordOids;
    // The oid arrays of the kind's lists whose texts were asked for, one place for each of
    // kindTable().lists, made when the first is asked for (a hash per item cost more memory than
    // the oids of a large library). A list not asked for is its stored data, read when needed:
    // opening a library needs only the objects its oids name, which their bits find, and most items
    // of a large library keep no room here.
    mutable std::unique_ptr<std::optional<QStringList>[]> m_listOids;
    QString m_titleWithoutLeadingArticle;
    // What few items hold, in a block of its own made when first needed: the cover picture once
    // read by imageForKey(), and the values carried for carriedImageKeys.
    struct Rare
    {
        std::optional<QImage> storedImage;
        QHash<QString, QVariant> carried;
    };
    Rare &rare();
    std::unique_ptr<Rare> m_rare;
};
