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

VLItem *VLImportLanding::landDisplayDictionary(const QVariantMap &displayDictionary)
{
    VLItem *item = newItem();
    if (!item)
        return nullptr;
    const auto title = [](const char *key) { return VLLocalizedString(QString::fromLatin1(key)); };

    QVariantMap display = displayDictionary;
    // Country codes are kept in upper case; "de" in a file means the same country as "DE".
    if (const auto locale = display.find(title("Locale")); locale != display.end())
        *locale = locale->toString().trimmed().toUpper();
    item->handleDisplayDictionary(display);

    if (const QDateTime added = dateIn(display, title("Date Added")); added.isValid())
        item->setValue(VLAttributeKey::dateAdded, added);

    if (display.value(title("Lent Out")).toBool()) {
        item->setLentOutFlag(true);
        item->setLentToName(display.value(title("Lent To Name")).toString());
        item->setLentToEmail(display.value(title("Lent To Email")).toString());
        item->setDateLent(dateIn(display, title("Date Lent")));
        item->setDateDue(dateIn(display, title("Date Due")));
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
