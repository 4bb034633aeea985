#pragma once

#include <QList>

#include "export/VLExportFormatController.h"

class VLList;

// The "HTML (iPhone/iPod touch)" kind: the library, or the lists chosen in the sheet's list
// picker, as a small site for a phone's browser (VLPhoneSiteWriter). It has no options. A
// destination that exists is refused, whatever the save panel said, so that a site never replaces
// a folder.
class VLExportToHTMLiPhoneController : public VLExportFormatController
{
    Q_OBJECT

public:
    explicit VLExportToHTMLiPhoneController(VLDocument &document);

    QString title() const override;
    QString selectorString() const override { return QStringLiteral("exportItemsToHTMLiPhone"); }
    // The whole library.
    void reset() override;
    bool exportToFile(const QString &path, QString *error = nullptr) override;

    bool exportAll() const { return m_exportAll; }
    QList<VLList *> lists() const { return m_lists; }
    void setExportAll(bool exportAll) override { m_exportAll = exportAll; }
    void setLists(const QList<VLList *> &lists) override { m_lists = lists; }

private:
    bool m_exportAll = true;
    QList<VLList *> m_lists;
};
