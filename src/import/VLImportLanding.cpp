#include "import/VLImportLanding.h"

#include <QDateTime>
#include <QImage>
#include <QVarLengthArray>
#include <algorithm>

#include "document/VLDocument.h"
#include "model/VLAttributeKeys.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"

namespace {

QDateTime dateIn(const QVariantMap &dictionary, const QString &key)
{
    return dictionary.value(key).toDateTime();
}

// The attribute that holds a partial date's precision, and the one that holds a price's currency.
const QHash<QString, QString> &precisionKeys()
{
    static const QHash<QString, QString> keys = {{VLAttributeKey::dateObtained, VLAttributeKey::dateObtainedBitFlag},
        {VLAttributeKey::dateUsed, VLAttributeKey::dateUsedBitFlag},
        {VLAttributeKey::datePublished, VLAttributeKey::datePublishedBitFlag},
        {VLAttributeKey::originalDatePublished, VLAttributeKey::originalDatePublishedBitFlag}};
    return keys;
}

const QHash<QString, QString> &currencyKeys()
{
    static const QHash<QString, QString> keys = {{VLAttributeKey::price, VLAttributeKey::priceLocale},
        {VLAttributeKey::pricePaid, VLAttributeKey::pricePaidLocale}};
    return keys;
}

} // namespace

VLImportLanding::VLImportLanding(VLDocument &document)
    : m_document(document)
{
}

// Every record lands through handleDictionary(), which sets the new-item defaults itself.
VLItem *VLImportLanding::newItem()
{
    return m_document.newItemForDictionary();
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

    lend(*item, record);

    // A cover that makes no picture leaves the item without one; the record is imported all the same.
    if (!cover.data.isEmpty())
        item->takeInCover(QImage(), cover.data, cover.url, cover.type, cover.isUser);
    landed(item);
    return item;
}

VLItem *VLImportLanding::landAttributeDictionary(
    const QVariantMap &attributes, const QVariantMap &loan, const Cover &cover)
{
    VLItem *item = m_document.itemFromAttributeDictionary(attributes);
    if (!item)
        return nullptr;
    lend(*item, loan);
    if (!cover.data.isEmpty())
        item->takeInCover(QImage(), cover.data, cover.url, cover.type, cover.isUser);
    landed(item);
    return item;
}

// Only what the loan names is set, so an item it does not lend is left as it is.
void VLImportLanding::lend(VLItem &item, const QVariantMap &loan)
{
    if (loan.contains(VLAttributeKey::lentToName))
        item.setLentToName(loan.value(VLAttributeKey::lentToName).toString());
    if (loan.contains(VLAttributeKey::lentToEmail))
        item.setLentToEmail(loan.value(VLAttributeKey::lentToEmail).toString());
    if (loan.contains(VLAttributeKey::dateLent))
        item.setDateLent(dateIn(loan, VLAttributeKey::dateLent));
    if (loan.contains(VLAttributeKey::dateDue))
        item.setDateDue(dateIn(loan, VLAttributeKey::dateDue));
    item.updateOverdueStatus();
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

QStringList VLImportLanding::keysOfTitle(const QString &title) const
{
    QStringList keys;
    const VLItem::DisplayTitles &columns = m_displayTitles->columns;
    for (const qsizetype place : columns.columnsOfTitle.value(title)) {
        keys.append(place < columns.common.size() ? columns.common.at(place).key
                                                  : columns.kind.at(place - columns.common.size()).key);
    }
    return keys;
}

bool VLImportLanding::DisplayRow::isEmpty() const
{
    return std::none_of(values.cbegin(), values.cend(), [](const QVariant &value) { return value.isValid(); });
}

void VLImportLanding::setDisplayRowTitles(const QStringList &titles)
{
    m_rowTitles = titles;
    m_rowLayout.reset();
}

const VLImportLanding::RowLayout &VLImportLanding::rowLayout(const DisplayTitles &titles)
{
    if (!m_rowLayout) {
        RowLayout layout;
        layout.columnCount = titles.columns.common.size() + titles.columns.kind.size();
        for (const QString &title : std::as_const(m_rowTitles))
            layout.columns.append(titles.columns.columnsOfTitle.value(title));
        layout.locale = m_rowTitles.indexOf(titles.locale);
        layout.dateAdded = m_rowTitles.indexOf(titles.dateAdded);
        layout.lentOut = m_rowTitles.indexOf(titles.lentOut);
        layout.lentToName = m_rowTitles.indexOf(titles.lentToName);
        layout.lentToEmail = m_rowTitles.indexOf(titles.lentToEmail);
        layout.dateLent = m_rowTitles.indexOf(titles.dateLent);
        layout.dateDue = m_rowTitles.indexOf(titles.dateDue);
        m_rowLayout = std::move(layout);
    }
    return *m_rowLayout;
}

VLItem *VLImportLanding::landDisplayRow(DisplayRow row)
{
    VLItem *item = newItem();
    if (!item)
        return nullptr;
    const DisplayTitles &titles = displayTitles(*item);
    const RowLayout &layout = rowLayout(titles);
    // A title the row does not have reads as an invalid value, as a missing key would.
    static const QVariant none;
    const auto valueAt = [&row](qsizetype place) -> const QVariant & {
        return place >= 0 && place < row.values.size() ? row.values.at(place) : none;
    };

    // Country codes are kept in upper case; "de" in a file means the same country as "DE".
    if (const QVariant &locale = valueAt(layout.locale); locale.isValid())
        row.values[layout.locale] = locale.toString().trimmed().toUpper();
    QVarLengthArray<const QVariant *, 128> given(layout.columnCount);
    std::fill(given.begin(), given.end(), nullptr);
    for (qsizetype place = 0; place < row.values.size() && place < layout.columns.size(); ++place) {
        if (const QVariant &value = row.values.at(place); value.isValid()) {
            for (const qsizetype column : layout.columns.at(place))
                given[column] = &value;
        }
    }
    QVariantMap attributes = item->dictionaryFromDisplayColumns(given.constData(), titles.columns);
    // The same values through the same keys, each beside the attribute it qualifies.
    const auto addDetails = [&](const auto &values, const QHash<QString, QString> &detailKeys) {
        for (auto value = values.cbegin(); value != values.cend(); ++value) {
            for (const QString &key : keysOfTitle(value.key())) {
                if (const QString detailKey = detailKeys.value(key); !detailKey.isEmpty() && attributes.contains(key))
                    attributes.insert(detailKey, value.value());
            }
        }
    };
    addDetails(row.details.dateBits, precisionKeys());
    addDetails(row.details.currencies, currencyKeys());
    item->handleDictionary(attributes);

    if (const QDateTime added = valueAt(layout.dateAdded).toDateTime(); added.isValid())
        item->setValue(VLAttributeKey::dateAdded, added);

    if (valueAt(layout.lentOut).toBool()) {
        item->setLentOutFlag(true);
        item->setLentToName(valueAt(layout.lentToName).toString());
        item->setLentToEmail(valueAt(layout.lentToEmail).toString());
        item->setDateLent(valueAt(layout.dateLent).toDateTime());
        item->setDateDue(valueAt(layout.dateDue).toDateTime());
    }
    // Worked out after the loan is made, so that a loan already due is shown as overdue at once.
    item->updateOverdueStatus();
    landed(item);
    return item;
}

void VLImportLanding::finish(const std::function<void()> &makeLists)
{
    // Entering the items also takes them into the value caches, so the caches need no rebuild.
    // Each item goes in front of the main list in turn: the last one entered ends up first.
    QList<VLItem *> entering = m_items;
    if (m_keepsLandingOrder)
        std::reverse(entering.begin(), entering.end());
    m_document.enterNewItems(entering);
    if (makeLists)
        makeLists();
    m_document.refresh();
    m_document.updateChangeCount();
}
