#pragma once

#include <QString>
#include <optional>

#include "import/readers/VLImportPDCatalogue.h"
#include "import/VLImportSourceController.h"

// The sheet that imports the PD program's catalogue of the library's kind, from its store or its
// property list, one item per entry. The catalogue is found where the program's preferences put it
// or in its folder among the searched data folders, or in a folder chosen with Choose…; it is only
// ever read.
class VLImportPDController : public VLImportSourceController
{
    Q_OBJECT

public:
    VLImportPDController(VLDocument &document, QWidget *parent);

    QString folderPath() const { return m_location ? m_location->folderPath : QString(); }
    QString filePath() const { return m_location ? m_location->filePath : QString(); }

protected:
    qint64 countItems() override;
    Reading readRecords() override;
    bool ownsEveryItem() const override;
    void folderChosen(const QString &path) override;

private:
    QString itemType() const;

    std::optional<VLImportPDCatalogue::Location> m_location;
    QString m_chosenFolder;
};
