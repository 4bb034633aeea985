#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "document/VLBatchAttributes.h"
#include "document/VLBibliographyFiles.h"
#include "document/VLDocumentCodes.h"
#include "document/VLDocumentSettings.h"
#include "document/VLHTMLExportTemplate.h"
#include "document/VLItemStatistics.h"
#include "document/VLItemStatisticsTable.h"
#include "document/VLLabelAndPhoneKeys.h"
#include "document/VLNewItemCover.h"
#include "document/VLQuizQuestionTemplate.h"
#include "document/VLTransferAttributes.h"
#include "model/VLFetchSessionLibrary.h"
#include "model/VLLayout.h"

class QLockFile;
class VLAddressBook;
class VLDocumentCellRules;
class VLDocumentColumns;
class VLDocumentFilters;
class VLDocumentSmartListCriteria;
class VLDocumentSortKeys;
class VLDocumentStartState;
class VLDocumentWindow;
class VLDocumentValueCache;
class VLItem;
class VLList;
class VLManagedObject;
class VLManagedObjectContext;
class VLSmartList;
class VLNumberFormatter;
struct VLDocumentKind;
struct VLDocumentListColors;

// One open library: its package folder, the object store inside it, its lists and the package's
// own files ("display.plist", "layouts.plist"). This is the data side, which works without a
// window (the sharing service and the tests open libraries headless): a window attaches to an
// open document, connects to its signals and calls the operations marked "window side".
//
//     VLBookDocument library;
//     if (!library.openPackage(path, &error)) ... show error
//     library.loadInitialObjects();
//     ... change items, library.updateChangeCount();
//     if (!library.saveDocument(&error)) ... show error; the library is still changed
//     library.close();
//
// A package is a folder named with its kind's extension ("vlbooklib"...), holding "data.sql",
// "images/", "display.plist" and "layouts.plist". While a document has a package open it holds
// the package's lock file, so a second running program cannot open, and so never writes, the same
// library. Main thread only.
class VLDocument : public QObject, public VLFetchSessionLibrary
{
    Q_OBJECT

public:
    static const QString savedLibraryNotification;
    static const QString documentClosingNotification;
    // Posted by the library window with its document once the window's content is built.
    static const QString documentOpeningNotification;
    static const QString dataFileName;
    static const QString imagesFolderName;
    static const QString displayFileName;
    static const QString layoutsFileName;
    static const QString lockFileName;
    // The keys of the change dictionary.
    static const QString oidsInsertedKey;
    static const QString oidsUpdatedKey;
    static const QString oidsDeletedKey;
    // The keys of "display.plist".
    static const QString fontSizeKey;
    static const QString rowHeightKey;
    static const QString columnsKey;
    static const QString frameStringKey;
    static const QString splitViewWidthKey;
    static const QString isDetailPanelOpenKey;
    static const QString fileExportKeysKey;
    static const QString iPodExportKeysKey;
    static const QString backfillKeysKey;
    static const QString exportToHTMLDictionaryKey;

    // A document of no kind: every per-kind question answers nothing. Libraries are opened by the
    // kinds.
    explicit VLDocument(QObject *parent = nullptr);
    ~VLDocument() override;

    // A new document of the kind whose packages carry the path's extension; nothing for a path of
    // no kind.
    static std::unique_ptr<VLDocument> documentForPackage(const QString &path);

    // --- Class services, shared by every library of the program ----------------------------------
    // The borrowers offered from the address book, the default codes and the currency formatters;
    // each forwards to VLLibraryDefaults in the model, which says what it answers.
    static QStringList peopleFromAddressBook();
    static QVariantMap peopleFromAddressBookEmailDict();
    static void loadPeopleFromAddressBook(const VLAddressBook &addressBook);
    static QString defaultLocaleCode();
    static QString defaultCurrencyCode();
    static void setDefaultLocaleCode(const QString &code);
    static void setDefaultCurrencyCode(const QString &code);
    static const VLNumberFormatter *formatterForLocale(const QString &code);

    // "Books", "Music", "Movies", "Comics".
    static QStringList mediaTypeDisplayNames();

    // --- The kind's fixed answers (nothing for a document of no kind) ----------------------------
    QString itemType() const;
    QString itemEntityName() const;
    QString mediaDragType() const;
    QString localeArrayKey() const;
    QStringList itemCodeTypes() const;
    QStringList duplicateKeys() const;
    // Translated when asked.
    QString itemNameSingular() const;
    QString itemNamePlural() const;
    // The empty text for a document of no kind.
    QString intCountSingularString() const;
    QString intCountPluralString() const;
    QString mediaTypeDisplayName() const;
    QString intCountKeyPath() const;
    QString spotlightFileExtension() const;
    QString spotlightMediaType() const;
    QString xmlTagNameSingular() const;
    QString xmlTagNamePlural() const;
    QString packageExtension() const;

    // --- The kind's tables, kept for the run (nothing for a document of no kind) ------------------
    const VLDocumentCellRules *cellRules() const;
    const VLDocumentColumns *columnTables() const;
    const VLDocumentFilters *filterTables() const;
    const VLDocumentListColors *listColors() const;
    const VLDocumentSmartListCriteria *smartListCriteria() const;
    const VLDocumentSortKeys *sortKeyTables() const;
    // The kind's start state: what the library window applies when it is built.
    const VLDocumentStartState *startState() const;

    // --- Tables of the sheets, exports, labels and the quiz (the kind's; see each table's class) ---
    // A document of no kind answers the common parts where there are any, else nothing. The kept
    // tables are constant: a sheet or game that keeps working fields in them takes a copy.
    QStringList backfillableAttributes() const;
    QStringList clearableAttributes() const;
    QString displayAttributeKeyForKey(const QString &key) const;
    const QMap<QString, VLTransferAttributes::Entry> &exportableAttributesDictionary() const;
    QStringList exportableAttributesToFile() const;
    QStringList exportableAttributesToIPod() const;
    QStringList exportConfigurationArray() const;
    const QMap<QString, VLHTMLExportTemplate::Entry> &exportToHTMLTemplateDictionary() const;
    QStringList formatiPhoneKeys() const;
    QStringList formatiPhoneKeysLine() const;
    QList<VLLabelAndPhoneKeys::MultipleKey> formatiPhoneKeysMultiple() const;
    QStringList formatiPhoneKeysWide() const;
    QString formatiPhoneSubtitleKey() const;
    VLLabelAndPhoneKeys::PhoneKey formatiPhoneKey(const QString &key) const;
    const QMap<QString, VLTransferAttributes::Entry> &importableAttributesDictionary() const;
    QList<VLTransferAttributes::ImportSource> importConfigurationArray() const;
    const QMap<QString, QString> &labelAttributeDictionary() const;
    QList<VLBatchAttributes::MultipleEditEntry> multipleEditableAttributes() const;
    QList<VLQuizQuestionTemplate> questionTemplateArray() const;

    // Writes the chosen books to the file the user chose as BibTeX entries or as MLA citations
    // (RTF); the export sheet offers these formats to book libraries only. An empty path is a
    // cancelled save panel: nothing is written. A failure leaves any old file as it was and gives
    // the reason, which the window shows.
    VLBibliographyFiles::Outcome exportItemsToBibtex(
        const QStringList &oids, const QString &path, QString *error = nullptr) const;
    VLBibliographyFiles::Outcome exportItemsToMLA(
        const QStringList &oids, const QString &path, QString *error = nullptr) const;

    // --- Opening, loading, closing ---------------------------------------------------------------
    // Opens the library package at the path: takes its lock and opens its store. Refused, with the
    // reason in `error` and nothing changed on disk, when the path is no folder with the kind's
    // extension, holds no readable "data.sql", the store is of a newer version or not a library's,
    // another program has the library open, or this document already has a package open.
    bool openPackage(const QString &path, QString *error = nullptr);
    bool isOpen() const;
    // Repairs the store and reads the whole library into memory: the main list, the other lists
    // by their order, and every item, named entity and role record into the oid dictionary. The
    // progress, when given, hears of each step done (done of steps, done from 1 to steps), and
    // while records, named entities and items are read and the passes over every item that follow
    // them run, after each batch or slice (done being the steps before); it may run the event loop
    // meanwhile. Its answering false cancels the load: the document closes and answers false, as
    // it does when no package is open.
    using LoadProgress = std::function<bool(int done, int steps)>;
    bool loadInitialObjects(const LoadProgress &progress = {});
    // Whether a pass over every item (the read, a window's texts and look-ups) frees enough to
    // give back to the system afterwards: a large library's, of the threshold's items or more. Its
    // holes grow with the library, some 300 bytes a book; below some 20,000 books they are a few
    // megabytes, which stay for what follows, each page of which would cost a fault to take again.
    bool givesBackFreedPages() const;
    static constexpr qsizetype defaultFreedPagesItemThreshold = 20000;
    void setFreedPagesItemThreshold(qsizetype items) { m_freedPagesItemThreshold = items; }
    // Releases the package. Posts "VLDocumentClosing" with the document and emits closing() first,
    // so that a window detaches. Unsaved changes are dropped; the caller asks to save before.
    void close();

    // An identifier of this open document within the run, never stored.
    QString oid() const { return m_oid; }
    // The package folder; empty when no package is open.
    QString packagePath() const { return m_packagePath; }
    // "data.sql" in the package; empty when none is open.
    QString dataPath() const;
    // The package's path as UTF-8 bytes, the form in which other parts keep a library; empty
    // without a package.
    QByteArray bookmarkData() const;
    // The file-system node number of the package folder; the largest 64-bit number when there is
    // no package or it cannot be read.
    qint64 nodeID() const;

    VLManagedObjectContext *managedObjectContext() const { return m_context.get(); }
    VLList *mainList() const { return m_mainList; }
    // The library's own lists other than the main list, in the order the sidebar shows them.
    QList<VLList *> itemLists() const { return m_itemLists; }
    void setItemLists(const QList<VLList *> &lists);
    // Gives each list of itemLists() its index as "order"; saved with the next save.
    void updateListOrderings();
    // The item of the library's kind with the oid, from the oid dictionary; never reads the store.
    VLItem *itemForOid(const QString &oid) const;

    // --- Changes and saving ------------------------------------------------------------------------
    // Why the open library is never saved, for the person to be told when it opens; empty for a
    // library that is saved as usual. A package whose images folder is a link opens read-only: its
    // covers are not read through the link, and a save, which files covers, is refused.
    QString readOnlyReason() const { return m_readOnlyReason; }
    // The library has changes a save has not written. The code that changes the library says so.
    bool isDocumentEdited() const { return m_edited; }
    // Window side: the library counts as unchanged once its window has opened.
    void clearChangeCount() { setEdited(false); }
    void updateChangeCount();

    // The item oids reported as inserted, updated and deleted while the document is open.
    QSet<QString> oidsInserted() const { return m_oidsInserted; }
    QSet<QString> oidsUpdated() const { return m_oidsUpdated; }
    QSet<QString> oidsDeleted() const { return m_oidsDeleted; }
    void insertOid(const QString &oid);
    void updateOid(const QString &oid);
    void deleteOid(const QString &oid);
    void deleteOids(const QStringList &oids);

    // {"oidsInserted", "oidsUpdated", "oidsDeleted"}: the oids (sorted) of the items of the
    // library's kind that the context holds as inserted, updated and deleted since its last save.
    QVariantMap oidChangeDictionary() const;
    // Deletes the keywords, and the named entities and role records of the kind, that no item of
    // the library uses, and takes them out of the oid dictionary. An object that an unsaved item
    // refers to stays, whether or not that item is in the oid dictionary yet.
    void prune();

    // Whether the next successful save hands its change dictionary to the search records (while the
    // user allows records). Reporting an inserted, updated or deleted item sets it.
    bool needsToBeSpotlighted() const { return m_needsToBeSpotlighted; }
    void setNeedsToBeSpotlighted(bool needs) { m_needsToBeSpotlighted = needs; }

    // Saves the library in place: prunes (when pending changes may have left something unused; the
    // first save after loading always does), then writes the store and files the staged covers.
    // Success posts "VFSavedLibraryNotification" once, with nodeID() as its object, and leaves the
    // document unchanged. On failure the answer is false with the reason in `error`; the document
    // stays changed, every change stays pending and nothing is posted.
    bool saveDocument(QString *error = nullptr);

    // --- Package files: "display.plist" and "layouts.plist" ----------------------------------------
    // The window has loaded: only from then on is "display.plist" written. Set by the window side.
    bool hasLoadedWindow() const { return m_hasLoadedWindow; }
    void setHasLoadedWindow(bool loaded) { m_hasLoadedWindow = loaded; }

    // Reads "display.plist": missing keys get their defaults (stored into the dictionary too), a
    // font size or row height of 0 or less is not used. A file that is not a dictionary, or a key
    // of the wrong form, counts as missing, with a warning.
    void loadWindowDisplayDictionary();
    // Writes the settings dictionary, whole and atomically; does nothing until the window has
    // loaded. Answers whether the file was written; a failure leaves the old file.
    bool saveWindowDisplayDictionary();
    // Reads "layouts.plist"; a missing or damaged file, or one that is not an array, gives no
    // layouts. Entries that are no dictionaries are skipped.
    void loadLayoutArray();
    // Writes the layouts, whole and atomically. Answers whether the file was written.
    bool saveLayoutArray();

    QVariantMap windowDisplayDictionary() const { return m_windowDisplayDictionary; }
    // Sets one entry of the settings dictionary (the window side writes the file after).
    void setWindowDisplayValue(const QString &key, const QVariant &value);
    double fontSize() const { return m_fontSize; }
    double rowHeight() const { return m_rowHeight; }
    // Window side: the item tables' font size and row height as the window applies them, unclamped.
    void setFontSize(double fontSize) { m_fontSize = fontSize; }
    void setRowHeight(double rowHeight) { m_rowHeight = rowHeight; }
    // A new document of a kind starts with the kind's default columns.
    QVariantList columns() const { return m_columns; }
    void setColumns(const QVariantList &columns) { m_columns = columns; }
    // Window side: rebuilds columns() from the main item table's columns, in their order, and
    // stores them in the settings dictionary. Does not write the file.
    void updateColumnArray(const QList<VLLayout::TableColumn> &tableColumns);
    QString frameString() const { return m_frameString; }
    QVariant splitViewWidth() const { return m_splitViewWidth; }
    bool isDetailPanelOpen() const { return m_isDetailPanelOpen; }
    QStringList fileExportKeys() const;
    QStringList iPodExportKeys() const;
    QStringList backfillKeys() const;
    QVariantMap exportToHTMLDictionary() const;
    // The translated titles the filter browser offers; a new document of a kind starts with all
    // of the kind's, sorted.
    QStringList filterKeys() const { return m_filterKeys; }
    void setFilterKeys(const QStringList &keys) { m_filterKeys = keys; }
    QList<VLLayout> layouts() const { return m_layouts; }
    void setLayouts(const QList<VLLayout> &layouts) { m_layouts = layouts; }

    // --- Settings from the user defaults, online sites and codes ----------------------------------
    // Reads the library's settings and its active sites from the standard user defaults again and
    // sets the program-wide values. Done when the document is made and on every defaultsChanged()
    // of the standard user defaults while it lives.
    void reloadDefaults();
    const VLDocumentSettings &settings() const { return m_settings; }
    // The library's active sites in the user's order. Each fetch run makes its own fetchers from
    // them (VLFetcherRegistry::makeFetchers), since a fetcher serves one run at a time.
    QList<VLFetcherRegistry::Site> fetchers() const { return m_settings.fetchers; }
    // The kind's sources and the attribute keys their sites can fill; nothing for no kind.
    QMap<QString, QString> fetcherDictionary() const;
    QStringList fetcherAttributeArray() const;

    // The code dictionary of a raw code; empty when the text is no code of the library's kind.
    QVariantMap codeDictionaryForRawCode(const QString &raw) const;
    // The same, at once or, for a book's shop link read from its page, later (as
    // VLDocumentCodes::codeDictionaryForRawCode() tells); at once an empty one for no kind.
    void codeDictionaryForRawCode(
        const QString &raw, QObject *context, VLDocumentCodes::CodeDictionaryHandler done) const;
    // A new item of the library's kind in its context with the dictionary's attributes. It joins
    // no list and nothing records it: the caller adds it, reports it and marks the change.
    VLItem *itemFromAttributeDictionary(const QVariantMap &dictionary) const;
    // A new item of the library's kind for VLItem::handleDictionary() to fill, which must come
    // next (VLItem::newItemForDictionary()); like the above, it joins nothing yet.
    VLItem *newItemForDictionary() const;
    // The one way a row of looked-up attributes becomes a new item, whoever looked it up (the scan
    // window, Add Multiple Items, the item editor): each code the row was asked with
    // ("originalIsbn"...) is also stored under its plain key, so the code given wins over a site's
    // form of it; a row with a country ("locale") and no currency ("priceLocale") takes that
    // country's currency; the item is made from the row (itemFromAttributeDictionary()) and takes in
    // the cover, the row's own unless the caller gives another; its cover flag is refreshed whatever
    // the cover's bytes held. The item is not yet entered: callers enter theirs together through
    // enterNewItems(). Nothing for a library without a kind; *coverTaken says whether the cover is
    // as asked.
    VLItem *newItemFromFetchedRow(const QVariantMap &row) const;
    VLItem *newItemFromFetchedRow(QVariantMap row, const VLNewItemCover &cover, bool *coverTaken = nullptr) const;
    // The one way new items join the library, whoever made them (the item editor, the scan window,
    // multiple add, the importers): each item made by itemFromAttributeDictionary() is registered
    // in the oid dictionary and put at the front of the main list in turn (so the last ends up
    // first), recorded as inserted and tested against the smart lists; the main caches take in the
    // items alone, the library is marked changed and its window refreshed, once for all. The cost
    // grows with the items entered, not with the library. Items of another kind are left out.
    void enterNewItems(const QList<VLItem *> &items);
    // New fetchers for the active sites (makeFetchers over fetchers()), for a fetch session.
    std::vector<std::unique_ptr<VLSiteFetcher>> makeFetchers() const override;
    bool shouldFetchCoverImages() const override { return m_settings.shouldFetchCoverImages; }
    // The keys the kind merges from a fetched result; none for no kind.
    const VLMergedKeys &mergedKeys() const override;
    // Merges one fetched result into the attributes collected for a code, a lower order winning;
    // nothing for no kind.
    void transferDataFromSourceDictionary(
        const QVariantMap &source, QVariantMap &destination, QVariantMap &orderDictionary, qint64 order) const;

    // Window side: links and texts dropped on the list sidebar. A drop is accepted when the link
    // holds a code of the kind; acting on it hands the code to the handler the window installed
    // (the item editor, or multiple add for a comic series) and answers whether it did. Without a
    // handler nothing is acted on. A book's shop link whose ISBN its page holds is accepted, and
    // its code handed on once the page is read.
    using DraggedInCodeHandler = std::function<void(const VLDraggedInCode &)>;
    QVariantMap codeDictionaryFromDraggedInURL(const QUrl &url) const;
    void codeDictionaryFromDraggedInURL(
        const QUrl &url, QObject *context, VLDocumentCodes::CodeDictionaryHandler done) const;
    bool shouldAcceptDraggedInURL(const QUrl &url) const;
    bool actOnDraggedInURL(const QUrl &url);
    void setDraggedInCodeHandler(DraggedInCodeHandler handler) { m_draggedInCodeHandler = std::move(handler); }

    // --- Value caches, statistics line, filter counts, smart-list membership ------------------------
    // The sidebar's selected row: 0 (or less) is the library itself, row r the list at r - 1 of
    // itemLists(). The window passes it; the document keeps no window state.
    //
    // The main caches cover the main list's items, the sub caches the selected list's. Both are
    // rebuilt on request (nothing watches the items), each attribute read when first asked for;
    // updateMainCachesWithItems() takes in changed items at a cost that does not grow with the library.
    const VLDocumentValueCache &mainCache() const;
    const VLDocumentValueCache &subCache() const;
    // Every cacheable key -> its values, "[[[COUNT]]]", and the address-book people ("personName")
    // and the languages ("allLanguages"), sorted: what the item editor completes from.
    QVariantMap cacheDictionary() const;
    QVariantMap tagDictionary() const;
    QVariantMap subCacheDictionary() const;
    QVariantMap subTagDictionary() const;
    // The main caches or, for a list row, the sub caches: what the browser and the tag cloud read.
    const VLDocumentValueCache &cacheForRow(int selectedListRow) const;
    void updateMainCaches();
    void updateMainCachesWithItems(const QStringList &oids);
    // Items just entered: taken in without looking their oids up in the library.
    void updateMainCachesWithNewItems(const QList<VLItem *> &items);
    // With the library row selected the sub caches' values read as empty; their counts stay.
    void updateSubCaches(int selectedListRow);
    // Counts the caches' updates, so that what is made from the same item values can tell it is out of date.
    quint64 valueCachesGeneration() const { return m_valueCachesGeneration; }
    // {"array": the count of each row of the browser's value column, "max", "type"} for the filter
    // attribute of the translated title; empty for a title the kind does not offer.
    QVariantMap filterCountDictionary(const QString &filterTitle, int selectedListRow) const;

    static QString displayTextForInt(qint64 count, const QString &singular, const QString &plural);
    // "1 book", "2,031 books".
    QString itemDescriptionStringForCount(qint64 count) const;
    // The statistics line over the oids, with the switches of the settings. Built over the main
    // list's own oid array (not a copy made elsewhere), it also refreshes totalItemCount(). With
    // positions, the line is over those entries of the oids, in that order.
    QList<VLItemStatistics::Run> itemStatisticsRuns(
        const QStringList &oids, const std::vector<int> *positions = nullptr);
    // Builds the main caches and reads every item's figures for the statistics line ahead of the
    // library's first window, so that making the window costs no more than showing it: an open
    // that lets the event loop run does it in slices. `goOn`, when given, is asked between slices;
    // false stops the reading, which the window then does again whole, and the answer is false.
    bool readAheadForFirstWindow(const std::function<bool()> &goOn = {});
    // What a new window does instead of updateMainCaches(): nothing for the first one when the
    // caches were read ahead for it and nothing changed since.
    void updateMainCachesForNewWindow();
    // The number of items of the main list when the line was last built over it.
    qint64 totalItemCount() const { return m_totalItemCount; }

    // Tests the item against every smart list (exactly that class; ordinary lists are never
    // touched): a newly belonging item goes to the front, one that no longer belongs leaves, and
    // each list that changed stores and announces its members once.
    void updateSmartListsWithItem(const VLItem *item);
    void updateSmartListsWithItems(const QList<VLItem *> &items);

    // --- The window, as other subsystems reach it -----------------------------------------------------
    // The library's window while it has one; set and cleared by the window.
    VLDocumentWindow *documentWindow() const { return m_documentWindow; }
    void setDocumentWindow(VLDocumentWindow *window) { m_documentWindow = window; }
    // Forwarded to the window; nothing for a library without one.
    void refresh();
    void doneAddingVideoScannedItem();

Q_SIGNALS:
    // The lists were (re)loaded: a window reloads its list sidebar.
    void itemListsReloaded();
    // An item was reported inserted, updated or deleted: what a window keeps of the items' values
    // (the sort orders) is dropped.
    void itemsChanged();
    // The same report naming the item, sent just before itemsChanged(): what a window keeps per
    // item (the quick search's texts) is made again for that item alone.
    void itemChanged(const QString &oid);
    // The library came to have changes a save has not written, or lost them by a save: a window
    // marks itself as modified.
    void editedChanged(bool edited);
    // The document is closing: a window stops its timers, closes its panels and detaches.
    void closing();
    // A successful save while needsToBeSpotlighted() was set and the user allows search records
    // ("Allow Spotlight Key" 1): the search-record writer rewrites the records of the change
    // dictionary's items.
    void searchRecordsNeeded(const QVariantMap &changeDictionary);
    // The user chose other statistics: the statistics line is worked out again.
    void statisticsDisplayChanged();

protected:
    // The kinds' documents answer from their kind's row.
    explicit VLDocument(const VLDocumentKind &kind, QObject *parent = nullptr);

private:
    VLDocument(const VLDocumentKind *kind, QObject *parent);
    void setEdited(bool edited);
    void fixDatabase();
    // Deletes the records of the entity that are not among the used objects.
    void pruneEntity(const QString &entityName, const QSet<const VLManagedObject *> &used);
    bool pruneMayFindSomething() const;
    // Every keyword, named entity and role record that some item refers to.
    QSet<const VLManagedObject *> objectsUsedByItems() const;
    QString displayFilePath() const;
    QString layoutsFilePath() const;
    QString localized(const QString &key) const;
    // Files a reported change of an item among the pending ones, and tells what the items show.
    void noteItemChange(QSet<QString> &pending, const QString &oid);
    // Hands a dropped link's code to the handler; whether there was a code and a handler.
    bool actOnDraggedInCodeDictionary(const QVariantMap &codeDictionary);

    const VLDocumentKind *m_kind = nullptr;
    QString m_oid;
    QString m_packagePath;
    std::unique_ptr<QLockFile> m_lock;
    std::unique_ptr<VLManagedObjectContext> m_context;
    VLList *m_mainList = nullptr;
    QList<VLList *> m_itemLists;
    bool m_edited = false;
    QString m_readOnlyReason;
    bool m_needsToBeSpotlighted = false;
    qsizetype m_freedPagesItemThreshold = defaultFreedPagesItemThreshold;
    // A prune has run since the library was loaded, so a later one can only find what pending
    // changes have left unused.
    bool m_hasPruned = false;
    QSet<QString> m_oidsInserted;
    QSet<QString> m_oidsUpdated;
    QSet<QString> m_oidsDeleted;

    bool m_hasLoadedWindow = false;
    QVariantMap m_windowDisplayDictionary;
    double m_fontSize;
    double m_rowHeight;
    QVariantList m_columns;
    QStringList m_filterKeys;
    QString m_frameString;
    QVariant m_splitViewWidth;
    bool m_isDetailPanelOpen = false;
    QList<VLLayout> m_layouts;
    VLDocumentWindow *m_documentWindow = nullptr;

    VLDocumentSettings m_settings;
    bool m_hasAppliedDefaults = false;
    DraggedInCodeHandler m_draggedInCodeHandler;

    VLDocumentValueCache &valueCache(bool sub) const;
    // Applies a change to the main caches, the statistics line following it.
    void changeMainCaches(const std::function<void(VLDocumentValueCache &)> &change);
    // Reads the statistics figures of every item unless they are those of the caches' generation;
    // false when `goOn` stopped it.
    bool prepareItemStatistics(const std::function<bool()> &goOn = {});
    mutable std::unique_ptr<VLDocumentValueCache> m_mainCache;
    mutable std::unique_ptr<VLDocumentValueCache> m_subCache;
    quint64 m_valueCachesGeneration = 0;
    qint64 m_totalItemCount = 0;
    // The items' statistics figures as of the value caches' generation: a rebuild of the caches
    // drops them; items taken into the caches one by one are taken into them too.
    VLItemStatisticsTable m_statisticsTable;
    quint64 m_statisticsGeneration = 0;
    // The caches' generation read ahead for the first window, until it takes them.
    std::optional<quint64> m_readAheadGeneration;
};
