/*
 * Shows a small progress window while a document's search records are written, all within one
 * blocking call. A new writer is made each time and moves the bar through a callback.
 */
#include "app/VLSpotlightController.h"

#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

#include "app/VLSearchRecordWriter.h"
#include "platform/VLLocalizedString.h"

VLSpotlightController::VLSpotlightController(const QString &recordRoot, QWidget *parent)
    : QDialog(parent)
    , m_recordRoot(recordRoot)
    , m_titleField(new QLabel(VLLocalizedString(QStringLiteral("Spotlight updating…")), this))
    , m_indicator(new QProgressBar(this))
{
    // Window modality blocks the parent window, so it is set only when there is one.
    setWindowModality(parent ? Qt::WindowModal : Qt::NonModal);
    m_indicator->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_titleField);
    layout->addWidget(m_indicator);
    // The bar sits 20 points above the window's lower edge.
    layout->setContentsMargins(20, 20, 20, 20);
    setFixedWidth(360);
}

void VLSpotlightController::processSpotlightFiles(const VLDocument &document, const QVariantMap &changes)
{
    show();
    VLSearchRecordWriter writer(m_recordRoot);
    writer.processSpotlightFiles(document, changes, [this](int done, int total, bool repaint) {
        m_indicator->setRange(0, total);
        m_indicator->setValue(done);
        // repaint() draws at once; update() would wait for the event loop, which is not running
        // during the write.
        if (repaint)
            m_indicator->repaint();
    });
    hide();
}
