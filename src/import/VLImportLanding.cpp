#include "import/VLImportLanding.h"

#include <QDateTime>
#include <QImage>

#include "document/VLDocument.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"

namespace {

QDateTime dateIn(const QVariantMap &dictionary, const QString &key)
{
    return dictionary.value(key).toDateTime();
}

} // namespace

VLImportLanding::VLImportLanding(VLDocument &document)
    : m_document(document)
{
}

VLItem *VLImportLanding::newItem()
{
    return m_document.itemFromAttributeDictionary({});
}

void VLImportLanding::landed(VLItem *item)
{
    m_items.append(item);
    if (m_progress)
        m_progress(m_items.size());
}

VLItem *VLImportLanding::landRecord(const QVariantMap &record, const Cover &cover)
{
    VLItem *item = newItem();
    if (!item)
        return nullptr;
    item->handleDictionary(record);
    item->setValue(VLAttributeKey::copies, 1);
    if (m_ownsEveryItem)
        item->setValue(VLAttributeKey::ownedFlag, true);
    if (const QDateTime added = dateIn(record, VLAttributeKey::dateAdded); added.isValid())
        item->setValue(VLAttributeKey::dateAdded, added);

    if (record.contains(VLAttributeKey::lentToName))
        item->setLentToName(record.value(VLAttributeKey::lentToName).toString());
    if (record.contains(VLAttributeKey::dateLent))
        item->setDateLent(dateIn(record, VLAttributeKey::dateLent));
    if (record.contains(VLAttributeKey::dateDue))
        item->setDateDue(dateIn(record, VLAttributeKey::dateDue));
    item->updateOverdueStatus();

    // A cover that makes no picture leaves the item without one; the record is imported all the same.
    if (!cover.data.isEmpty())
        item->takeInCover(QImage(), cover.data, cover.url, cover.type, false);
    landed(item);
    return item;
}

const VLImportLanding::DisplayTitles &VLImportLanding::displayTitles(const VLItem &item)
{
    // Every item of a landing is of the library's one kind, so the first one's titles serve for all.
    if (!m_displayTitles) {
        const auto title = [](const char *key) { return VLLocalizedString(QString::fromLatin1(key)); };
        m_displayTitles = DisplayTitles {item.displayTitles(), title("Locale"), title("Date Added"), title("Lent Out"),
            title("Lent To Name"), title("Lent To Email"), title("Date Lent"), title("Date Due")};
    }
    return *m_displayTitles;
}

VLItem *VLImportLanding::landDisplayDictionary(const QVariantMap &displayDictionary)
{
    VLItem *item = newItem();
    if (!item)
        return nullptr;
    const DisplayTitles &titles = displayTitles(*item);

    QVariantMap display = displayDictionary;
    // Country codes are kept in upper case; "de" in a file means the same country as "DE".
    if (const auto locale = display.find(titles.locale); locale != display.end())
        *locale = locale->toString().trimmed().toUpper();
    item->handleDisplayDictionary(display, titles.columns);

    if (const QDateTime added = dateIn(display, titles.dateAdded); added.isValid())
        item->setValue(VLAttributeKey::dateAdded, added);

    if (display.value(titles.lentOut).toBool()) {
        item->setLentOutFlag(true);
        item->setLentToName(display.value(titles.lentToName).toString());
        item->setLentToEmail(display.value(titles.lentToEmail).toString());
        item->setDateLent(dateIn(display, titles.dateLent));
        item->setDateDue(dateIn(display, titles.dateDue));
    }
    // Worked out after the loan is made, so that a loan already due is shown as overdue at once.
    item->updateOverdueStatus();
    landed(item);
    return item;
}

void VLImportLanding::finish(const std::function<void()> &makeLists)
{
    // Entering the items also takes them into the value caches, so the caches need no rebuild.
    m_document.enterNewItems(m_items);
    if (makeLists)
        makeLists();
    m_document.refresh();
    m_document.updateChangeCount();
}
