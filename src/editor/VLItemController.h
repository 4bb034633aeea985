#pragma once

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "editor/VLEditorKind.h"
#include "widgets/VLDateFormatSelectTextFieldDelegate.h"
#include "widgets/VLDraggableImageViewItemController.h"
#include "widgets/VLFetchGridViewDelegate.h"
#include "window/VLItemEditorSheet.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class VLComboBox;
class VLDatePickerPopUpButton;
class VLDateFormatSelectTextField;
class VLDocument;
class VLEditorListTables;
class VLDraggableImageView;
class VLFetchGridView;
class VLGradientPanel;
class VLImageView;
class VLItem;
class VLItemLookup;
class VLPanelHeaderView;
class VLProgressIndicator;
class VLTableView;
class VLTokenField;
struct VLNewItemCover;

// The sheet in which one item is added to a library or edited: the base of the kinds' editors.
// Every control is joined to the working copy itemDictionary(); the item itself is written only by
// save(). The sheet, a gradient panel with a header band, is built when the editor is made, so
// everything handed in before its first showing is shown. Main thread only.
class VLItemController : public QObject,
                         public VLItemEditorSheet,
                         public VLDateFormatSelectTextFieldDelegate,
                         public VLDraggableImageViewItemController,
                         public VLFetchGridViewDelegate
{
    Q_OBJECT

public:
    // The height of the sheet's header band.
    static constexpr qreal gradientHeaderHeight = 58.0;

    ~VLItemController() override;

    // --- What the library window drives ------------------------------------------------------------
    void setVlDocument(VLDocument *document) override;
    QDialog *window() override;
    void clear() override;
    void handleCacheDictionary(const QVariantMap &cacheDictionary) override;
    void handleIsAdding(bool adding) override;
    void prepareToOpen() override;
    void handleItem(VLItem *item) override;
    void handleNeighbourOids(NeighbourOid next, NeighbourOid previous) override;
    bool hasSavedSinceOpening() const override { return m_hasSavedSinceOpening; }
    // A dropped code of one of the kind's dropped code types is filled in alone, and looked up at
    // once whatever its type; the sheet saves and closes itself when the look-up ends.
    void handleDraggedInCode(const QString &type, const QString &code) override;

    // --- State -----------------------------------------------------------------------------------------
    VLDocument *vlDocument() const;
    VLItem *item() const { return m_item; }
    const QVariantMap &itemDictionary() const { return m_itemDictionary; }
    QVariantMap cacheDictionary() const { return m_cacheDictionary; }
    QVariantMap draggedCodeDictionary() const { return m_draggedCodeDictionary; }
    bool isAdding() const { return m_isAdding; }
    bool isLocked() const { return m_isLocked; }
    bool isFetching() const { return m_isFetching; }
    // Set for a dropped code: the sheet saves and closes itself when its look-up ends.
    bool shouldSaveAfterFetchingIsDone() const { return m_shouldSaveAfterFetchingIsDone; }
    bool isDirty() const { return m_isDirty; }
    bool hasOpened() const { return m_hasOpened; }
    bool hasPreviousOid() const { return m_hasPreviousOid; }
    bool hasNextOid() const { return m_hasNextOid; }
    // false while a look-up runs or the item is locked: every editable control follows it.
    bool isControlEnabled() const { return !m_isFetching && !m_isLocked; }
    // The text of a label key ("_title": the kind's strings table's text for "title"); nothing for a
    // key that is no label key.
    std::optional<QString> valueForUndefinedKey(const QString &key) const;
    // The strings table of the kind's labels: "Edit" and the item type ("EditBook").
    QString localizedStringsFileName() const;
    // The keys whose fields hold text they cannot read; Save waits until they are corrected or
    // emptied.
    QStringList unreadableKeys() const { return m_binding->unreadableKeys(); }
    // The warning the sheet shows now (a refused Save, a cover that could not be taken in); empty
    // when none.
    QString warning() const;

    // --- Actions -----------------------------------------------------------------------------------------
    // Writes the working copy into the library; answers whether the cover was taken in as asked (the
    // rest of the save stands either way).
    bool save();
    void saveAndClose();
    void saveAndRemainOpen();
    void cancel();
    void showNextItem();
    void showPreviousItem();
    void makeDirty();
    void updatePreviousNextButtonState();
    void removeCover();
    void updateRemoveCoverButton() override;
    void dropOnCoverView() override;
    // The sender's (the pop-up of the date's row) chosen shortcut title.
    void clickDateSelector(VLDatePickerPopUpButton *sender, const QString &title);
    std::optional<bool> canEditDateFormatTextField(VLDateFormatSelectTextField *field) override;
    void setDateBit(qint64 dateBit, VLDateFormatSelectTextField *sender) override;
    // The Search button and Return in the code field: looks the item up by its codes, unless a
    // look-up runs already.
    void search();
    // Looks the item up by the working copy's codes once the kind's check let them pass; the
    // checked codes are written back into the working copy either way.
    void fetchItemInformation();
    // Stops a running look-up; what it brought stays in the working copy, and a dropped code no
    // longer saves.
    void cancelFetchItemInformation();
    std::optional<QString> displayAttributeKeyForKey(const QString &key) override;

    // --- List tables and keywords ------------------------------------------------------------------
    // The kind's list tables, made from its table descriptions.
    VLEditorListTables *listTables() const { return m_listTables; }
    VLTableView *tableView(const QString &outlet) const;
    // Appends the element to the table's list and opens the new row for editing; removes the
    // table's selected row.
    void addObject(const QVariant &element, VLTableView *tableView);
    // Appends the table's new row (an empty text, or a name and a role both empty) as addObject() does.
    void addRow(VLTableView *tableView);
    void removeObject(VLTableView *tableView);
    VLTokenField *keywordsTokenField() const { return m_keywordsTokenField; }
    // The lowest the keywords field is made.
    int baseTokenFieldHeight() const;
    // The library's keywords that begin with the typed text, case aside, in the library's order;
    // nothing when the library has no keywords at all.
    std::optional<QStringList> tokenFieldCompletions(const QString &substring) const;

    // The kind the editor is of.
    const VLEditorKind &kind() const { return m_kind; }

protected:
    // Builds the sheet of the kind at once, so everything handed in before its first showing is
    // shown.
    VLItemController(VLDocument &document, QWidget *parent, VLEditorKind kind);

    // The kinds' hooks (see each). Clearing empties the codes and the lists and lets go of the item.
    virtual void clearFields();
    // The header's icon, title and descriptor for adding or editing an item of the kind.
    void updatePanelHeaderForAdding(bool adding);
    virtual void prepareToSave() { }
    QVariantMap &workingCopy() { return m_itemDictionary; }
    // Shows the working copy in every control, after a kind changed its keys.
    void showWorkingCopy();
    // Shows these keys again, leaving every other field as it is (text being corrected among them).
    void showWorkingCopyKeys(const QStringList &keys);
    void setItem(VLItem *item) { m_item = item; }
    // Starts the look-up of the code dictionary; a refused start leaves the sheet as it was.
    void startLookup(const QVariantMap &codeDictionary);
    // Refuses a look-up as the user is told: a beep and a warning sheet (both texts keys of the
    // default strings table); a dropped code no longer saves.
    void refuseLookup(const QString &title, const QString &message);

    // Keypad Enter in a multi-line field saves and closes the sheet; Return stays a line break.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void build();
    QWidget *buildForm();
    void addListTables(QVBoxLayout *column);
    void addKeywordsField(QVBoxLayout *column);
    QWidget *buildCommonColumn();
    QWidget *buildCoverColumn();
    QWidget *buildButtons();
    QWidget *controlForRow(const VLEditorFormRow &row);
    QWidget *dateControl(const VLEditorFormRow &row, QLineEdit *field);
    void addFormRow(QGridLayout *grid, const VLEditorFormRow &row);
    void handleEdited(const QString &key);
    void updateControlsEnabled();
    void showWarning(const QString &text);
    // Text a field cannot read holds the sheet: told, and true, until it is corrected or emptied.
    bool refusesUnreadableText();
    void warnOfCoverNotTakenIn();
    void finish(int result);
    void takeLookupResult(const QVariantMap &userInfo);
    // Lists a look-up brought under another key than their table's move into the table's list.
    void takeFetchedLists();
    void showFetchedCover();
    // The cover the well shows, as Save takes it in: the user's picture with its own bytes, or the
    // looked-up one with the bytes and address the look-up brought.
    VLNewItemCover coverToTake() const;
    void updateDateBitsFromDictionary(const QVariantMap &dictionary);
    void endLookup();
    void pageTo(const QString &oid);
    QString labelText(const QString &key) const;
    VLDateFormatSelectTextField *precisionField(const QString &dateKey) const;

    const VLEditorKind m_kind;
    QPointer<VLDocument> m_document;
    QWidget *m_parent = nullptr;
    VLItem *m_item = nullptr;
    QVariantMap m_itemDictionary;
    QVariantMap m_cacheDictionary;
    QVariantMap m_draggedCodeDictionary;
    QStringList m_allKeywords;
    NeighbourOid m_nextOid;
    NeighbourOid m_previousOid;
    bool m_isAdding = false;
    bool m_isLocked = false;
    bool m_isFetching = false;
    bool m_isDirty = false;
    bool m_hasOpened = false;
    bool m_hasPreviousOid = false;
    bool m_hasNextOid = false;
    bool m_hasSavedSinceOpening = false;
    bool m_shouldSaveAfterFetchingIsDone = false;
    // Attribute key -> the order of the site whose value the working copy holds, for one look-up.
    QVariantMap m_doneFetchingDictionary;

    QPointer<VLGradientPanel> m_window;
    VLItemFormBinding *m_binding = nullptr;
    VLPanelHeaderView *m_panelHeaderView = nullptr;
    QLabel *m_warningField = nullptr;
    QPushButton *m_previousButton = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_saveButton = nullptr;
    QPushButton *m_removeCoverButton = nullptr;
    QPushButton *m_searchButton = nullptr;
    QPushButton *m_cancelSearchButton = nullptr;
    QLabel *m_searchStatusField = nullptr;
    VLProgressIndicator *m_searchIndicator = nullptr;
    VLFetchGridView *m_fetchGridView = nullptr;
    VLItemLookup *m_lookup = nullptr;
    VLImageView *m_ratingImageView = nullptr;
    VLDraggableImageView *m_coverView = nullptr;
    VLComboBox *m_lentOutNameBox = nullptr;
    QCheckBox *m_lockedButton = nullptr;
    // Per date key with a precision, its precision field; per shortcut pop-up, its date key.
    QHash<QString, VLDateFormatSelectTextField *> m_precisionFields;
    QHash<VLDatePickerPopUpButton *, QString> m_shortcutDateKeys;
    VLEditorListTables *m_listTables = nullptr;
    QList<QPushButton *> m_listButtons;
    VLTokenField *m_keywordsTokenField = nullptr;
};
