/*
 * Runs one online look-up at a time through a fetch session and mirrors its progress in widgets it
 * does not own. start() hands the codes to the session and, once that accepts them, lays out the
 * grid and bar. From then on the session's signals drive everything: statuses go to the label, and
 * merged results go to the grid, the bar and then the owner. Both ways of stopping, the session's
 * own finish and cancel(), put the widgets back through end().
 */
#include "editor/VLItemLookup.h"

#include <QLabel>

#include "document/VLDocument.h"
#include "fetch/VLFetchManager.h"
#include "fetch/VLFetchSession.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLFetchGridView.h"
#include "widgets/VLProgressIndicator.h"

VLItemLookup::VLItemLookup(VLDocument &document, VLFetchGridView *grid, VLProgressIndicator *bar, QLabel *status,
    VLFetchGridViewDelegate *gridDelegate, QObject *parent)
    : QObject(parent)
    , m_document(&document)
    , m_grid(grid)
    , m_bar(bar)
    , m_status(status)
    , m_gridDelegate(gridDelegate)
    , m_session(new VLFetchSession(&document, this))
{
    connect(m_session, &VLFetchSession::rowStatusChanged, this, &VLItemLookup::showStatus);
    connect(m_session, &VLFetchSession::resultMerged, this,
        [this](const QString &, const QVariantMap &userInfo, const QStringList &) {
            // The grid and the bar are brought up to date before the signal, so a slot of
            // resultArrived sees them with this result counted.
            m_grid->handleFetchDictionary(userInfo.value(VLFetchManager::itemDictKey).toMap());
            advanceBar(userInfo);
            Q_EMIT resultArrived(userInfo);
        });
    // The widgets are put back before the signal goes out. The other way round, a slot that
    // started the next look-up would have its fresh grid and bar ended at once.
    connect(m_session, &VLFetchSession::finished, this, [this] {
        end();
        Q_EMIT finished();
    });
}

VLItemLookup::~VLItemLookup() = default;

bool VLItemLookup::isRunning() const
{
    return m_session->isFetching();
}

bool VLItemLookup::start(const QVariantMap &codeDictionary)
{
    if (isRunning() || !m_document)
        return false;
    // The sites post their first statuses while the look-up starts.
    m_status->clear();
    // An empty dictionary never reaches the session and ends without a message; only codes the
    // session refuses bring up the text about choosing sites.
    if (codeDictionary.isEmpty() || !m_session->start({codeDictionary})) {
        setBar(0);
        if (!codeDictionary.isEmpty())
            m_status->setText(VLLocalizedString(
                QStringLiteral("No site is chosen to look items up in. Choose sites in the Preferences.")));
        return false;
    }
    m_grid->handleAttributeArray(m_document->fetcherAttributeArray(), m_gridDelegate);
    m_grid->handleFetchers(m_session->fetcherNames());
    // The row count is read back from the grid, so the attributes must have been handed over
    // first.
    m_grid->setRows(quint64(m_grid->attributeArray().size()));
    m_grid->reset();
    m_grid->start();
    // With 4 sites the maximum is 5 and the bar starts at 1; a result counting 2 sites moves it to
    // 3, and the other 2 bring it to 5.
    m_bar->setMaxValue(double(m_session->fetcherCount() + 1));
    setBar(1);
    return true;
}

void VLItemLookup::cancel()
{
    // Without this, a cancel while idle would run end() on a grid that has already finished.
    if (!isRunning())
        return;
    m_session->cancel();
    end();
}

void VLItemLookup::showStatus(const QString &rowKey)
{
    // The row's own end says "ok"; the status line stays with the sites until the end clears it.
    const VLFetchSession::Row *row = m_session->row(rowKey);
    // A key the session has no row for leaves the line as it is.
    if (row && row->count > 0)
        m_status->setText(row->status);
}

void VLItemLookup::advanceBar(const QVariantMap &userInfo)
{
    setBar(m_bar->doubleValue() + userInfo.value(VLFetchManager::countKey).toDouble());
}

void VLItemLookup::end()
{
    m_status->clear();
    m_grid->finish();
    setBar(0);
}

void VLItemLookup::setBar(double value)
{
    m_bar->setDoubleValue(value);
    // Shown at once: the steps of a quick look-up would otherwise fold into one paint.
    m_bar->repaint();
}
