/*
 * Looks up the selected items by their stored codes and copies the chosen attributes from the
 * answers into them. handleItems() gives each item a row key made from its valid codes, save()
 * turns the distinct keys back into code dictionaries and starts the session, and writeBack() runs
 * on the session's finished signal and finds each item's answer by the same key. m_items and
 * m_rowKeys are parallel lists and must change together. Status texts are not stored here but read
 * from the session whenever the table asks.
 */
#include "batch/VLBackfillController.h"

#include <QAction>
#include <QMenu>
#include <QSet>

#include "batch/VLMultipleAddTableModel.h"
#include "document/VLDocument.h"
#include "fetch/VLFetchSession.h"
#include "foundation/VLCodeFormatter.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLAttributeCheckboxGrid.h"
#include "widgets/VLIndeterminateProgressIndicator.h"

namespace K = VLAttributeKey;

namespace {

// The key of an item without a valid code: six empty parts joined by five underscores. It has to
// match what rowKeyForItem() builds, so it depends on the number of entries in
// VLFetchSession::codeKeys.
const QString noCodesKey = QStringLiteral("_____");

bool isValidIsbn(const QString &text)
{
    // An EAN kept in the ISBN field counts by the ISBN it stands for; the stored text is the code.
    return VLCodeFormatter::isValidISBNorASIN(text)
        || VLCodeFormatter::isValidISBNorASIN(VLCodeFormatter::isbnFromEAN(text));
}

// A code type without a branch here counts as invalid, so its part of the row key stays empty and
// it is never used for a lookup.
bool isValidCode(const QString &codeType, const QString &text)
{
    if (text.isEmpty())
        return false;
    if (codeType == K::isbn)
        return isValidIsbn(text);
    if (codeType == K::lccn)
        return VLCodeFormatter::isValidLCCN(text);
    if (codeType == K::upc)
        return VLCodeFormatter::isValidUPC(text);
    if (codeType == K::asin)
        return VLCodeFormatter::isValidASIN(text);
    if (codeType == K::gcdn)
        return VLCodeFormatter::isValidGCDN(text);
    if (codeType == K::cbdbn)
        return VLCodeFormatter::isValidCBDBN(text);
    return false;
}

// What a chosen key brings along besides itself: the values without which it would be written
// half (a price without its currency, a date without its precision, names without their roles).
const QHash<QString, QStringList> &companionKeys()
{
    static const QHash<QString, QStringList> companions = {
        {VLFetchSession::coverKey, {K::image, K::imageUrl}},
        {K::price, {K::priceLocale}},
        {K::datePublished, {K::datePublishedBitFlag}},
        {K::originalDatePublished, {K::originalDatePublishedBitFlag}},
        {K::authors, {K::authorRoleDicts}},
        {K::artists, {K::artistRoleDicts}},
        {K::characters, {K::characterRoleDicts}},
        {K::actorRoles, {K::actorRoleDicts}},
    };
    return companions;
}

} // namespace

VLBackfillController::VLBackfillController(VLDocument &document, QWidget *parent)
    : VLAttributeSheet(document, parent,
        {QStringLiteral("VLBackfillController"), VLLocalizedString(QStringLiteral("Backfill Attributes")),
            VLLocalizedString(QStringLiteral(
                "Select the attributes from the list below that you would like to backfill and click the Save "
                "button to start backfilling for the items that you have selected."))})
    , m_session(new VLFetchSession(&document, this))
{
    connect(m_session, &VLFetchSession::rowStatusChanged, m_model, &VLBatchItemsModel::statusesChanged);
    connect(m_session, &VLFetchSession::finished, this, &VLBackfillController::writeBack);
    m_columnMatrix->contextMenu()->setObjectName(QStringLiteral("columnMatrixMenu"));
    // The grid must have its attributes before updateCheckboxes() can tick the stored ones.
    setUpForDocument();
    updateCheckboxes();
    // However the sheet ends, no lookup goes on behind it.
    connect(m_window.data(), &QDialog::finished, this, [this] {
        m_session->cancel();
        updateFetching();
    });
}

VLBackfillController::~VLBackfillController()
{
    // The session is a child object and is destroyed only with the QObject base, after this
    // class's own members. Cancelling here stops it while they still exist.
    m_session->cancel();
}

QStringList VLBackfillController::attributeKeys() const
{
    return m_document ? m_document->backfillableAttributes() : QStringList();
}

QString VLBackfillController::attributeTitle(const QString &key) const
{
    // setUpForDocument() has already tested m_document when it asks for titles.
    return VLLocalizedString(m_document->displayAttributeKeyForKey(key), QStringLiteral("Display"));
}

// The function reads m_items and m_rowKeys at call time, so it need not be installed again for new
// items. It uses value() rather than at() because the table can ask for a status after takeItems()
// has reset the model and before the row keys are rebuilt.
VLBatchItemsModel::StatusFunction VLBackfillController::statusFunction()
{
    return [this](qsizetype row) -> VLBatchItemsModel::Status {
        const VLItem *item = m_items.value(row);
        // A locked item counts as finished, which greys its row from the start.
        if (!item || item->isLocked())
            return {VLLocalizedString(QStringLiteral("Locked")), true};
        const QString key = m_rowKeys.value(row);
        if (key.isEmpty() || key == noCodesKey)
            return {};
        // A key the session has no row for shows as waiting, so items with codes read that way
        // before a lookup has begun.
        const VLFetchSession::Row *found = m_session->row(key);
        const QString status = found ? found->status : VLFetchSession::waitingStatus;
        return {status, VLMultipleAddTableModel::isFinishedStatus(status)};
    };
}

// --- Items and the choice -------------------------------------------------------------------------------

void VLBackfillController::clear()
{
    m_session->cancel();
    takeItems({});
    m_rowKeys.clear();
    // The ticks go back to the document's stored backfill keys, not to none.
    updateCheckboxes();
    updateFetching();
}

// Every item gets an entry at its own index, an empty one if it is locked, because save() and
// writeBack() use one index for both lists. The model was reset before the keys were known, so the
// statuses are announced again at the end.
void VLBackfillController::handleItems(const QList<VLItem *> &items)
{
    takeItems(items);
    m_rowKeys.clear();
    m_rowKeys.reserve(m_items.size());
    for (const VLItem *item : std::as_const(m_items))
        m_rowKeys << (item->isLocked() ? QString() : rowKeyForItem(*item));
    m_model->statusesChanged();
}

// The position of a part tells its code type, so a missing, invalid or unused code still leaves an
// empty part. An item whose only valid code is X, of the second type, gets "_X____". save() splits
// at the underscore and so relies on codes that contain none.
QString VLBackfillController::rowKeyForItem(const VLItem &item) const
{
    const QStringList codeTypes = m_document ? m_document->itemCodeTypes() : QStringList();
    QStringList parts;
    for (const QString &codeType : VLFetchSession::codeKeys) {
        const QString code = codeTypes.contains(codeType) ? item.value(codeType).toString() : QString();
        parts << (isValidCode(codeType, code) ? code : QString());
    }
    return parts.join(QLatin1Char('_'));
}

void VLBackfillController::updateCheckboxes()
{
    // A stored key the kind does not offer stays chosen, without a check box.
    m_chosenAttributes = m_document ? m_document->backfillKeys() : QStringList();
    m_columnMatrix->setCheckedKeys(m_chosenAttributes);
}

// --- The lookup -----------------------------------------------------------------------------------------

bool VLBackfillController::isFetching() const
{
    return m_session->isFetching();
}

void VLBackfillController::save()
{
    // Testing isFetching() keeps a second click on Save from starting another lookup over the
    // running one.
    if (m_chosenAttributes.isEmpty() || isFetching() || !m_document)
        return;
    // One lookup per distinct set of valid codes, carrying all of them, so that every item is
    // looked up by what it holds and finds its row again by the same key.
    QList<QVariantMap> codeDictionaries;
    QSet<QString> seen;
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        const QString &key = m_rowKeys.at(index);
        // Locked items and items without a valid code are skipped, and equal keys share one
        // lookup: items with the keys A, A and B lead to two dictionaries.
        if (key.isEmpty() || key == noCodesKey || seen.contains(key))
            continue;
        seen.insert(key);
        const QStringList parts = key.split(QLatin1Char('_'));
        QVariantMap codes;
        // split() keeps empty parts, so there is one part for each entry of codeKeys and the index
        // is in range for both. "_X____" gives a dictionary with one entry, under the second code
        // type.
        for (qsizetype part = 0; part < VLFetchSession::codeKeys.size(); ++part) {
            if (!parts.at(part).isEmpty())
                codes.insert(VLFetchSession::codeKeys.at(part), parts.at(part));
        }
        codeDictionaries << codes;
    }
    m_session->setRequestedKeys(m_chosenAttributes);
    m_session->start(codeDictionaries);
    updateFetching();
    m_model->statusesChanged();
}

void VLBackfillController::cancel()
{
    if (isFetching()) {
        // The rows keep the statuses they reached; a second Cancel closes the sheet.
        m_session->cancel();
        updateFetching();
        return;
    }
    // Both lists are emptied together so that their indexes stay in step.
    m_items.clear();
    m_rowKeys.clear();
    finish(QDialog::Rejected);
}

// Brings the Select All and Select None actions and the indicator in line with the session. It has
// to be called after each start or stop, and the disabled actions match what maySelectAll()
// answers.
void VLBackfillController::updateFetching()
{
    const bool fetching = isFetching();
    m_columnMatrix->selectAllAction()->setEnabled(!fetching);
    m_columnMatrix->selectNoneAction()->setEnabled(!fetching);
    if (fetching)
        m_searchIndicator->startAnimation();
    else
        m_searchIndicator->stopAnimation();
}

// --- Writing the answers --------------------------------------------------------------------------------

QVariantMap VLBackfillController::writtenAttributes(
    const QVariantMap &answer, const QStringList &chosen, const VLItem &item, const QStringList &codeTypes)
{
    // Only keys present in the answer are copied, so an attribute the lookup did not find keeps
    // its value in the item. If price is chosen and the answer holds price, priceLocale and title,
    // the first two are written and title is left out.
    QVariantMap written;
    const auto take = [&](const QString &key) {
        const auto value = answer.constFind(key);
        if (value != answer.cend())
            written.insert(key, *value);
    };
    for (const QString &key : chosen) {
        if (codeTypes.contains(key)) {
            // The item's own code is written back as it was, that is, left alone.
            if (item.value(key).toString().isEmpty())
                take(key);
            continue;
        }
        // The cover key only stands for its companions, the image and its URL, and is not written
        // itself.
        if (key != VLFetchSession::coverKey)
            take(key);
        for (const QString &companion : companionKeys().value(key))
            take(companion);
    }
    return written;
}

void VLBackfillController::writeBack()
{
    updateFetching();
    if (!m_document)
        return;
    const QStringList codeTypes = m_document->itemCodeTypes();
    for (qsizetype index = 0; index < m_items.size(); ++index) {
        VLItem *item = m_items.at(index);
        // Items with the same codes find the same row here, so one answer can serve several items.
        const VLFetchSession::Row *row = m_session->row(m_rowKeys.at(index));
        if (item->isLocked() || !row)
            continue;
        QVariantMap attributes = writtenAttributes(row->dict, m_chosenAttributes, *item, codeTypes);
        // take() removes the image and its URL from the map, because they go through takeInCover()
        // and not in with the ordinary attributes.
        const QByteArray image = attributes.take(K::image).toByteArray();
        const QString imageUrl = attributes.take(K::imageUrl).toString();
        bool changed = !attributes.isEmpty() && item->takeAttributesFromDictionary(attributes);
        // takeInCover() stands before the || so that it runs even when other attributes have
        // already changed.
        if (!image.isEmpty())
            changed = item->takeInCover({}, image, imageUrl) || changed;
        if (changed)
            m_document->updateOid(item->oid());
    }
    // The document-wide updates come once, after the loop, when all items have their new values.
    m_document->updateSmartListsWithItems(m_items);
    m_document->refresh();
    m_document->updateMainCaches();
    m_document->updateChangeCount();
    finish(QDialog::Accepted);
}
