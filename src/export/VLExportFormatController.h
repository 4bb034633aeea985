#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "document/VLDocument.h"

class QWidget;
class VLExportWriter;
class VLList;

// One kind of the export sheet: its title on the sheet's kind buttons, the command name it answers
// to, the options view the sheet shows under the buttons (none for a kind without options), and
// the writer of its format made with the options chosen. Kinds are made by class name from one
// table, so that a wing adds a kind by registering it; the sheet offers a kind it cannot make as a
// disabled button.
class VLExportFormatController : public QObject
{
    Q_OBJECT

public:
    using Factory = std::function<std::unique_ptr<VLExportFormatController>(VLDocument &document)>;

    // A later registration under the same name replaces the earlier one. Main thread only.
    static void registerKind(const QString &className, Factory factory);
    static void unregisterKind(const QString &className);
    static bool isKindRegistered(const QString &className);
    // A new kind of the class for the document; none when the class is not registered.
    static std::unique_ptr<VLExportFormatController> makeKind(const QString &className, VLDocument &document);

    explicit VLExportFormatController(VLDocument &document);
    ~VLExportFormatController() override;

    // The text of the kind's button; none in the base.
    virtual QString title() const { return {}; }
    // The name of the library's command that exports this kind ("exportItemsToFile" ...).
    virtual QString selectorString() const { return {}; }
    // Returns the options to their defaults, each time the sheet shows the kind.
    virtual void reset() { }
    // The options view, owned by the kind; none for a kind without options.
    QWidget *view() const { return m_view; }

    // The file type the save panel asks for ("txt" ...); none for a kind that makes a folder.
    virtual QString fileType() const { return {}; }
    // The writer of the kind's format with the options chosen now; none in the base.
    virtual std::unique_ptr<VLExportWriter> writer() const;
    // Keeps the options that survive between uses in the library, once the save panel has closed
    // with either answer; nothing in the base.
    virtual void keepOptions() { }
    // Writes the oids' items to the path through writer(); false, with the reason, when it could
    // not or the kind has no library or no writer.
    bool exportToFile(const QString &path, QString *error = nullptr) const;

    // The class the kind was made as, which controllerForClassNamed() of the sheet matches.
    QString className() const { return m_className; }

    VLDocument *vlDocument() const { return m_document; }
    QStringList oids() const { return m_oids; }
    // Whether a folder the kind makes may replace what stands at its destination: the save panel
    // asked the user. Off until set.
    bool replacesExisting() const { return m_replacesExisting; }

    void setVlDocument(VLDocument *document) { m_document = document; }
    void setOids(const QStringList &oids) { m_oids = oids; }
    // What the sheet's list picker chose: the items' oids, and whether the whole library or the
    // lists go out; the base takes the oids, a kind that exports lists takes the lists too.
    virtual void setChosenItems(const QStringList &oids, bool exportAll, const QList<VLList *> &lists);
    void setReplacesExisting(bool replaces) { m_replacesExisting = replaces; }

protected:
    void setView(QWidget *view);

private:
    QPointer<VLDocument> m_document;
    QString m_className;
    QStringList m_oids;
    QPointer<QWidget> m_view;
    bool m_replacesExisting = false;
};
