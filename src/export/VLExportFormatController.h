#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "document/VLDocument.h"
#include "window/VLExportFormat.h"

class QWidget;

// One kind of the export sheet: its title on the sheet's kind buttons, the window command that
// writes it, and the options view the sheet shows under the buttons (none for a kind without
// options). Kinds are made by class name from one table, so that a wing adds a kind by
// registering it; the sheet offers a kind it cannot make as a disabled button.
class VLExportFormatController : public QObject, public VLExportFormat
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
    // Returns the options to their defaults, each time the sheet shows the kind.
    virtual void reset() { }
    // The options view, owned by the kind; none for a kind without options.
    QWidget *view() const { return m_view; }

    // VLExportFormat
    QString className() const override { return m_className; }

    VLDocument *vlDocument() const { return m_document; }
    QStringList oids() const { return m_oids; }

    void setVlDocument(VLDocument *document) { m_document = document; }
    void setOids(const QStringList &oids) override { m_oids = oids; }

protected:
    void setView(QWidget *view);

private:
    QPointer<VLDocument> m_document;
    QString m_className;
    QStringList m_oids;
    QPointer<QWidget> m_view;
};
