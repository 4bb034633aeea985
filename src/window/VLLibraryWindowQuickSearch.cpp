#include "window/VLLibraryWindow.h"

#include <QTimer>
#include <algorithm>
#include <limits>

#include "document/VLDocument.h"
#include "model/VLItem.h"
#include "model/VLList.h"
#include "model/VLManagedObjectContext.h"
#include "platform/VLHeap.h"

namespace {

int itemsPerSlice = 0;
int settlingMilliseconds = VLLibraryWindow::quickSearchSettlingMilliseconds;

} // namespace

void VLLibraryWindow::setQuickSearchItemsPerSlice(int items)
{
    itemsPerSlice = items;
}

void VLLibraryWindow::setQuickSearchSettlingMilliseconds(int milliseconds)
{
    settlingMilliseconds = milliseconds;
}

void VLLibraryWindow::setUpQuickSearchTexts()
{
    // Zero time: a slice runs whenever the event loop has nothing else to do, so the window is
    // shown and answers the user first.
    m_quickSearchTextTimer = new QTimer(this);
    m_quickSearchTextTimer->setInterval(0);
    connect(m_quickSearchTextTimer, &QTimer::timeout, this, [this] { makeQuickSearchTextSlice(); });
    m_quickSearchSettlingTimer = new QTimer(this);
    m_quickSearchSettlingTimer->setSingleShot(true);
    connect(m_quickSearchSettlingTimer, &QTimer::timeout, m_quickSearchTextTimer, qOverload<>(&QTimer::start));
    connect(&document(), &VLDocument::itemChanged, this, [this](const QString &oid) {
        m_quickSearch.itemChanged(oid);
        makeQuickSearchTextsLater();
    });
    m_lookupTimer = new QTimer(this);
    m_lookupTimer->setInterval(0);
    connect(m_lookupTimer, &QTimer::timeout, this, [this] {
        VLManagedObjectContext *library = document().managedObjectContext();
        m_lookupsPrepared = !library || library->prepareLookups(QDeadlineTimer(quickSearchSliceMilliseconds));
        if (!m_lookupsPrepared)
            return;
        m_lookupTimer->stop();
        // Filing them grew tables whose earlier room was freed.
        giveBackFreedPagesLater();
    });
    // The items are gone with the document.
    connect(&document(), &VLDocument::closing, m_lookupTimer, &QTimer::stop);
    connect(&document(), &VLDocument::closing, m_quickSearchTextTimer, &QTimer::stop);
    connect(&document(), &VLDocument::closing, m_quickSearchSettlingTimer, &QTimer::stop);
    // Nothing to wait for when the window opens: the first letter typed should find the texts.
    if (itemsPerSlice >= 0)
        m_quickSearchTextTimer->start();
}

void VLLibraryWindow::makeQuickSearchTextsLater()
{
    if (!m_quickSearchTextTimer || itemsPerSlice < 0)
        return;
    // Each change starts the wait again; what was made so far is kept for the next slice.
    m_quickSearchTextTimer->stop();
    m_quickSearchSettlingTimer->start(std::max(settlingMilliseconds, 0));
}

bool VLLibraryWindow::makeQuickSearchTextSlice()
{
    const bool done = m_quickSearch.makeTexts(
        quickSearchScope(), [this](const QString &oid) -> const VLItem * { return document().itemForOid(oid); },
        itemsPerSlice > 0 ? itemsPerSlice : std::numeric_limits<qsizetype>::max(),
        itemsPerSlice > 0 ? QDeadlineTimer(QDeadlineTimer::Forever) : QDeadlineTimer(quickSearchSliceMilliseconds));
    if (done) {
        m_quickSearchTextTimer->stop();
        // The rest of what the window does while idle: the sorter's numbering of the items, once
        // the texts a keystroke needs are made. Making them freed much of what it made.
        m_sorter->prepare();
        giveBackFreedPagesLater();
        if (!m_lookupsPrepared)
            m_lookupTimer->start();
    }
    return !done;
}

void VLLibraryWindow::giveBackFreedPagesLater()
{
    // In a turn of its own, and only for a library large enough for it to matter.
    if (document().givesBackFreedPages())
        QTimer::singleShot(0, this, [] { VLHeap::releaseFreePages(); });
}

bool VLLibraryWindow::hasDoneIdleWork() const
{
    return m_quickSearch.holdsScopeTexts() && m_sorter->isPrepared() && m_lookupsPrepared;
}

QStringList VLLibraryWindow::quickSearchScope() const
{
    const VLList *list = selectedList();
    return list ? list->itemOids() : QStringList();
}
