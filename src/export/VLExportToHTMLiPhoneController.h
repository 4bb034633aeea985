#pragma once

#include <QList>

#include "export/VLExportFormatController.h"

class VLList;

// The "HTML (iPhone/iPod touch)" kind: the library, or the lists chosen in the sheet's list
// picker, as a small site for a phone's browser (VLPhoneSiteWriter). It has no options. A
// destination that exists is refused, whatever the save panel said, so that a site never replaces
// a folder. The sheet gives it the picker's choice before it writes.
class VLExportToHTMLiPhoneController : public VLExportFormatController
{
    Q_OBJECT

public:
    explicit VLExportToHTMLiPhoneController(VLDocument &document);

    QString title() const override;
    QString selectorString() const override { return QStringLiteral("exportItemsToHTMLiPhone"); }
    // The whole library.
    void reset() override;
    std::unique_ptr<VLExportWriter> writer() const override;

    bool exportAll() const { return m_exportAll; }
    QList<VLList *> lists() const { return m_lists; }
    void setChosenItems(const QStringList &oids, bool exportAll, const QList<VLList *> &lists) override;
    void setExportAll(bool exportAll) { m_exportAll = exportAll; }
    void setLists(const QList<VLList *> &lists) { m_lists = lists; }

private:
    bool m_exportAll = true;
    QList<VLList *> m_lists;
};
