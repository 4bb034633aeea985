#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <optional>

#include "import/VLImportSourceController.h"
#include "import/readers/VLOLDLibrary.h"

class QComboBox;
class QTemporaryDir;
class VLFolderSearch;
class VLIndeterminateProgressIndicator;

// The sheet "Vellumo v.1": brings a library file of the program's first version into the open
// library, its books (with covers and loans) first in the main list in their old order, then its
// lists and the smart lists whose rules the library's kind can hold. The library files are looked
// for in the home folder while the sheet is open, newest first, or one is dropped on the sheet. A
// file that is no such library is said to be one in place of its count, and Import stays off.
class VLImportV1Controller : public VLImportSourceController
{
    Q_OBJECT

public:
    // One library file offered: its name, its path, and its path for display ("~/Books/Old").
    struct LibraryEntry
    {
        QString title;
        QString path;
        QString displayPath;
    };

    VLImportV1Controller(VLDocument &document, QWidget *parent);
    ~VLImportV1Controller() override;

    // Empties the list, then looks for library files anew.
    void reset() override;

    const QList<LibraryEntry> &libraryArray() const { return m_libraryArray; }
    std::optional<LibraryEntry> selectedLibraryDictionary() const;
    bool isSearching() const;
    // The folders looked through (the home folder unless set).
    void setSearchRoots(const QStringList &roots);

    // The entry of a library file.
    static LibraryEntry entryForPath(const QString &path);
    // Lists the one dropped file, ending the search.
    bool handleDraggedInFile(const QString &path);
    void selectLibraryAtIndex(qsizetype index);
    // Whether the library's kind offers every subject the smart list's rules test.
    bool isValidSmartList(const QVariantMap &smartList) const;

protected:
    qint64 countItems() override;
    Reading readRecords() override;
    void landRecords(VLImportLanding &landing, QList<Record> &records) override;
    void makeLists(const QList<VLItem *> &items) override;

private:
    void buildSourceWidgets();
    void queryFinished();
    void showLibraries(const QList<LibraryEntry> &entries);
    void stopSearch();
    QStringList importedOids(const QVariant &oldOids) const;

    QComboBox *m_libraryPopUpButton = nullptr;
    VLIndeterminateProgressIndicator *m_searchIndicator = nullptr;
    std::unique_ptr<VLFolderSearch> m_query;
    QStringList m_found;
    QList<LibraryEntry> m_libraryArray;
    std::optional<qsizetype> m_selectedIndex;
    bool m_unreadable = false;

    // During an import: the library read, its covers' private folder, and its books' new items by
    // old oid.
    std::optional<VLOLDLibrary> m_library;
    std::unique_ptr<QTemporaryDir> m_coverFolder;
    QHash<QString, VLItem *> m_itemsByOldOid;
};
