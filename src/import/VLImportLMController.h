#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "import/readers/VLImportLMExport.h"
#include "import/VLImportSourceController.h"

// The sheet that imports the LM program's catalogue of books, albums or movies, from its store or,
// when there is no store, from its XML export, one item per entry of the library's kind. Items of
// the export are lent to the people of the user's address book that its borrowers name. The
// catalogue is found among the searched data folders (the LM database folder wins over the export
// folder, even when it holds no store), or in a folder chosen with Choose…; it is only ever read.
class VLImportLMController : public VLImportSourceController
{
    Q_OBJECT

public:
    VLImportLMController(VLDocument &document, QWidget *parent);

    // The folder found: the LM database folder or the LM export folder; empty until one is found.
    QString folderPath() const { return m_location ? m_location->folderPath : QString(); }
    // Whether the import reads the XML export rather than the store.
    bool shouldImportFromFile() const { return m_location && m_location->fromExport; }

protected:
    qint64 countItems() override;
    Reading readRecords() override;
    void landRecords(VLImportLanding &landing, QList<Record> &records) override;
    bool ownsEveryItem() const override { return !shouldImportFromFile(); }
    void folderChosen(const QString &path) override;

private:
    struct Location
    {
        QString folderPath;
        bool fromExport = false;
    };

    // The catalogue among the searched data folders: in the first that holds either, the LM
    // database folder, else the LM export folder. Something at the database folder's place that is
    // no folder ends the search.
    static std::optional<Location> find();
    // The catalogue in a chosen folder: the folder itself when it holds the store or the export,
    // else the database or export folder inside it.
    static std::optional<Location> findIn(const QString &folder);
    static std::optional<Location> findInBase(const QString &base, bool &stop);

    // The file the import reads at the location: the store or the export.
    QString sourceFile() const;
    QString itemType() const;
    // The export's loans, on the items landed from it by their "uuid".
    void lend(const QHash<QString, VLItem *> &items) const;

    std::optional<Location> m_location;
    QString m_chosenFolder;
    QList<VLImportLMExport::Borrower> m_borrowers;
};
