/*
 * Clears the ticked attributes from the selected items that are not locked. The base sheet
 * collects the choice in m_chosenAttributes and the items in m_items, and save() applies one to
 * the other directly, without a lookup or a status column. Both save() and cancel() empty m_items
 * and end the window.
 */
#include "batch/VLClearAttributesController.h"

#include <QDateTime>
#include <QMenu>

#include "document/VLDocument.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLAttributeCheckboxGrid.h"

VLClearAttributesController::VLClearAttributesController(VLDocument &document, QWidget *parent)
    : VLAttributeSheet(document, parent,
        {QStringLiteral("VLClearAttributesController"), VLLocalizedString(QStringLiteral("Clear Attributes")),
            VLLocalizedString(QStringLiteral(
                "Select the attributes from the list below that you would like to clear and click the Save button "
                "to clear them from the items that you have selected."))})
{
    m_columnMatrix->contextMenu()->setObjectName(QStringLiteral("columnMatrixMenu"));
    setUpForDocument();
}

QStringList VLClearAttributesController::attributeKeys() const
{
    return m_document ? m_document->clearableAttributes() : QStringList();
}

QString VLClearAttributesController::attributeTitle(const QString &key) const
{
    return VLLocalizedString(key, QStringLiteral("Display"));
}

void VLClearAttributesController::clear()
{
    takeItems({});
    // The list of chosen keys and the check boxes are separate, so both are reset to stay in
    // agreement.
    m_chosenAttributes.clear();
    m_columnMatrix->setAllChecked(false);
}

void VLClearAttributesController::handleItems(const QList<VLItem *> &items)
{
    takeItems(items);
}

void VLClearAttributesController::save()
{
    if (m_chosenAttributes.isEmpty() || !m_document)
        return;
    // Locked items are filtered out first, so the smart lists are later updated with just the
    // items that were acted on.
    QList<VLItem *> unlocked;
    for (VLItem *item : std::as_const(m_items)) {
        if (!item->isLocked())
            unlocked << item;
    }
    // Taken once, so that all items of one save carry the same modification time.
    const QDateTime now = QDateTime::currentDateTime();
    for (VLItem *item : std::as_const(unlocked)) {
        item->clearAttributes(m_chosenAttributes);
        // Cleared or not, the item was acted on.
        item->setValue(VLAttributeKey::dateModified, now);
        m_document->updateOid(item->oid());
    }
    // These document-wide steps follow the loop and run once, even if every item was locked.
    m_document->updateSmartListsWithItems(unlocked);
    m_document->refresh();
    m_document->updateMainCaches();
    m_document->updateChangeCount();
    m_items.clear();
    finish(QDialog::Accepted);
}

void VLClearAttributesController::cancel()
{
    m_items.clear();
    finish(QDialog::Rejected);
}
