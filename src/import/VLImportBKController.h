#pragma once

#include <QList>
#include <QString>

#include "import/readers/VLImportBKStore.h"
#include "import/VLImportSourceController.h"

// The sheet that imports the BK program's catalogue of books: one item per copy of a book, then
// the program's lists, when any imported copy belongs to one. The catalogue is the BK folder among
// the searched data folders, or a folder chosen with Choose…; it is only ever read.
class VLImportBKController : public VLImportSourceController
{
    Q_OBJECT

public:
    VLImportBKController(VLDocument &document, QWidget *parent);

    QString folderPath() const { return m_folderPath; }

protected:
    qint64 countItems() override;
    Reading readRecords() override;
    void makeLists(const QList<VLItem *> &items) override;
    void folderChosen(const QString &path) override;

private:
    QString m_folderPath;
    QString m_chosenFolder;
    QList<VLImportBKStore::List> m_lists;
};
