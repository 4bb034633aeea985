#include "scan/VLScanCodeList.h"

#include "fetch/VLFetchSession.h"
#include "platform/VLLocalizedString.h"

#include <algorithm>
#include <iterator>

// As the fetch session marks a row no site has reported on; spelled out, as statics of two files
// are made in no fixed order.
const QString VLScanCodeList::waitingStatus = QStringLiteral("-");

VLScanCodeList::VLScanCodeList(QObject *parent)
    : QAbstractTableModel(parent)
{
}

const VLScanCodeList::Row *VLScanCodeList::row(const QString &key) const
{
    const auto found = m_rows.constFind(key);
    return found == m_rows.cend() ? nullptr : &found.value();
}

VLScanCodeList::Row *VLScanCodeList::row(const QString &key)
{
    const auto found = m_rows.find(key);
    return found == m_rows.end() ? nullptr : &found.value();
}

QString VLScanCodeList::shownCode(const Row &row)
{
    for (const QString &type : VLFetchSession::codeKeys) {
        const QString code = row.codes.value(type).toString();
        if (!code.isEmpty())
            return code;
    }
    return {};
}

QStringList VLScanCodeList::waitingKeys() const
{
    return waitingKeys([](const Row &) { return true; });
}

QStringList VLScanCodeList::waitingKeys(const std::function<bool(const Row &)> &accepts) const
{
    QStringList waiting;
    for (const QString &key : m_keys) {
        const Row &row = *m_rows.constFind(key);
        if (row.status == waitingStatus && accepts(row))
            waiting << key;
    }
    return waiting;
}

bool VLScanCodeList::hasWaitingRow(const std::function<bool(const Row &)> &accepts) const
{
    // Newest first: rows are looked up in arrival order, so one still waiting is usually among
    // the last, and a loop waiting for the look-ups asks this on every turn.
    for (auto key = m_keys.crbegin(); key != m_keys.crend(); ++key) {
        const Row &row = *m_rows.constFind(*key);
        if (row.status == waitingStatus && accepts(row))
            return true;
    }
    return false;
}

bool VLScanCodeList::hasCode(const QVariantMap &codeDictionary) const
{
    if (codeDictionary.isEmpty())
        return false;
    // A code dictionary holds a single code; its last key is that code's type.
    const auto last = std::prev(codeDictionary.cend());
    return m_codesByType.value(last.key()).contains(last.value().toString());
}

namespace {

// The six code types, each with the empty text: a new row's codes before its own are put in.
const QVariantMap &noCodes()
{
    static const QVariantMap codes = [] {
        QVariantMap empty;
        for (const QString &type : VLFetchSession::codeKeys)
            empty.insert(type, QString());
        return empty;
    }();
    return codes;
}

} // namespace

QString VLScanCodeList::append(const QVariantMap &codeDictionary)
{
    Row row;
    row.codes = noCodes();
    // Nearly always the dictionary itself, which is then shared rather than copied.
    row.codesWithText = codeDictionary;
    for (auto entry = codeDictionary.cbegin(); entry != codeDictionary.cend(); ++entry) {
        const QString code = entry.value().toString();
        row.codes.insert(entry.key(), code);
        m_codesByType[entry.key()].insert(code);
        if (code.isEmpty())
            row.codesWithText.remove(entry.key());
        else if (entry.value().typeId() != QMetaType::QString)
            row.codesWithText.insert(entry.key(), code);
    }
    row.status = waitingStatus;
    row.place = int(m_keys.size());
    // The same key as the row's six codes give, from the one or two the dictionary holds.
    const QString key = VLFetchSession::rowKey(codeDictionary);
    m_keys << key;
    m_rows.insert(key, row);
    tellViewsLater();
    return key;
}

void VLScanCodeList::rowChanged(const QString &key)
{
    if (const Row *changed = row(key))
        rowChanged(*changed);
}

void VLScanCodeList::rowChanged(const Row &row)
{
    const int place = row.place;
    if (place < 0)
        return;
    m_changedRows = m_changedRows
        ? std::pair(std::min(m_changedRows->first, place), std::max(m_changedRows->second, place))
        : std::pair(place, place);
    tellViewsLater();
}

void VLScanCodeList::tellViewsLater()
{
    // Views repaint once a pass of the event loop, in which hundreds of codes may arrive or be
    // reported on: what changed in a pass is told together at its end.
    if (std::exchange(m_viewsDue, true))
        return;
    QMetaObject::invokeMethod(this, &VLScanCodeList::tellViews, Qt::QueuedConnection);
}

void VLScanCodeList::tellViews()
{
    m_viewsDue = false;
    const int rows = int(m_keys.size());
    if (m_shownRows < rows) {
        beginInsertRows({}, m_shownRows, rows - 1);
        m_shownRows = rows;
        endInsertRows();
    }
    if (const std::optional<std::pair<int, int>> changed = std::exchange(m_changedRows, std::nullopt))
        Q_EMIT dataChanged(index(changed->first, 0), index(changed->second, columnTotal - 1));
}

void VLScanCodeList::clear()
{
    if (m_keys.isEmpty())
        return;
    beginResetModel();
    m_shownRows = 0;
    m_changedRows.reset();
    m_keys.clear();
    m_rows.clear();
    m_codesByType.clear();
    endResetModel();
}

int VLScanCodeList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_shownRows;
}

int VLScanCodeList::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : columnTotal;
}

QVariant VLScanCodeList::data(const QModelIndex &index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= m_shownRows)
        return {};
    const Row &row = *m_rows.constFind(m_keys.at(index.row()));
    return index.column() == codeColumn ? shownCode(row) : row.status;
}

QVariant VLScanCodeList::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal)
        return {};
    return VLLocalizedString(section == codeColumn ? QStringLiteral("Code") : QStringLiteral("Status"));
}
