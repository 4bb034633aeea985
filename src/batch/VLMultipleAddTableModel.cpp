#include "batch/VLMultipleAddTableModel.h"

#include "batch/VLCodeListFile.h"
#include "fetch/VLFetchSession.h"
#include "foundation/ApplicationCategory.h"
#include "platform/VLLocalizedString.h"
#include "widgets/VLNamedColors.h"

const QString VLMultipleAddTableModel::newStatus = QStringLiteral("-");
const QString VLMultipleAddTableModel::statusColumn = QStringLiteral("status");

VLMultipleAddTableModel::VLMultipleAddTableModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void VLMultipleAddTableModel::setColumns(const QStringList &codeTypes)
{
    beginResetModel();
    m_columns = codeTypes.mid(0, 2);
    m_columns.append(statusColumn);
    endResetModel();
}

QString VLMultipleAddTableModel::columnIdentifier(int column) const
{
    return m_columns.value(column);
}

QVariantMap VLMultipleAddTableModel::rowEntry(const QVariantMap &codeDictionary)
{
    // Only the codes there are: a row key reads a missing code as empty, and a dropped list of
    // thousands of codes need not carry every other kind of code beside each one. A dictionary
    // that holds nothing else is itself the entry, shared rather than copied.
    const auto isCodeText = [](const QString &key, const QVariant &value) {
        return VLFetchSession::codeKeys.contains(key) && value.typeId() == QMetaType::QString
            && !value.toString().isEmpty();
    };
    bool onlyCodes = true;
    for (auto entry = codeDictionary.cbegin(); onlyCodes && entry != codeDictionary.cend(); ++entry)
        onlyCodes = isCodeText(entry.key(), entry.value());
    if (onlyCodes)
        return codeDictionary;
    QVariantMap entry;
    for (const QString &key : VLFetchSession::codeKeys) {
        const QString code = codeDictionary.value(key).toString();
        if (!code.isEmpty())
            entry.insert(key, code);
    }
    return entry;
}

QVariantMap VLMultipleAddTableModel::codesAt(int row) const
{
    const Codes codes = codesOf(m_rows.at(row));
    if (codes.dictionary)
        return *codes.dictionary;
    return {{VLFetchSession::codeKeys.at(codes.place), QString(codes.code)}};
}

QString VLMultipleAddTableModel::codeAt(int row, const QString &key) const
{
    const Codes codes = codesOf(m_rows.at(row));
    if (codes.dictionary)
        return codes.dictionary->value(key).toString();
    return VLFetchSession::codeKeys.at(codes.place) == key ? QString(codes.code) : QString();
}

QString VLMultipleAddTableModel::statusAt(int row) const
{
    return m_statuses.isEmpty() ? newStatus : m_statuses.at(row);
}

bool VLMultipleAddTableModel::takeApart(
    const QVariantMap &codeDictionary, int &place, QByteArray &latin1, QVariantMap &dictionary)
{
    // Nearly every dictionary holds one code as text, which is read where it is: a long list
    // then makes no entry and no copy per code.
    QVariantMap entry;
    const QString *code = nullptr;
    place = -1;
    if (codeDictionary.size() == 1 && codeDictionary.first().typeId() == QMetaType::QString) {
        place = int(VLFetchSession::codeKeys.indexOf(codeDictionary.firstKey()));
        code = static_cast<const QString *>(codeDictionary.first().constData());
        if (place >= 0 && code->isEmpty())
            return false;
    }
    if (place < 0) {
        entry = rowEntry(codeDictionary);
        if (entry.size() != 1) {
            dictionary = entry;
            return !entry.isEmpty();
        }
        place = int(VLFetchSession::codeKeys.indexOf(entry.firstKey()));
        code = static_cast<const QString *>(entry.first().constData());
    }
    // Which way a code is kept depends on its text alone, so that the same code is always found.
    if (quint64(code->size()) <= Row::longestCode) {
        latin1.resize(code->size());
        char *bytes = latin1.data();
        const QStringView text(*code);
        auto character = text.cbegin();
        for (; character != text.cend() && character->unicode() <= 0xff; ++character)
            *bytes++ = char(character->unicode());
        if (character == text.cend())
            return true;
    }
    dictionary = {{VLFetchSession::codeKeys.at(place), *code}};
    place = -1;
    return true;
}

VLMultipleAddTableModel::Codes VLMultipleAddTableModel::codesOf(const Row &row) const
{
    if (row.place == Row::dictionaryPlace)
        return {-1, {}, &m_dictionaries.at(qsizetype(row.start))};
    return {int(row.place), QLatin1StringView(m_codeTexts.constData() + row.start, qsizetype(row.length)), nullptr};
}

VLMultipleAddTableModel::Codes VLMultipleAddTableModel::codesOf(
    int place, const QByteArray &latin1, const QVariantMap &dictionary)
{
    if (place < 0)
        return {-1, {}, &dictionary};
    return {place, QLatin1StringView(latin1), nullptr};
}

size_t VLMultipleAddTableModel::hashOf(const Codes &codes)
{
    // Seeded per run, so that no list can be made to crowd the index.
    size_t seed = QHashSeed::globalSeed();
    QtPrivate::QHashCombine combine;
    if (!codes.dictionary)
        return combine(combine(seed, codes.place), codes.code);
    // An entry holds only code texts; each is hashed where it is held, not copied out.
    for (auto entry = codes.dictionary->cbegin(); entry != codes.dictionary->cend(); ++entry) {
        seed = combine(seed, entry.key());
        const QVariant &value = entry.value();
        seed = value.typeId() == QMetaType::QString
            ? combine(seed, *static_cast<const QString *>(value.constData()))
            : combine(seed, value.toString());
    }
    return seed;
}

bool VLMultipleAddTableModel::sameCodes(const Codes &codes, const Codes &other)
{
    if (codes.place != other.place)
        return false;
    return codes.dictionary ? *codes.dictionary == *other.dictionary : codes.code == other.code;
}

bool VLMultipleAddTableModel::hasCode(const QVariantMap &codeDictionary) const
{
    // A code dictionary holds one code, so its codes name the one row that could hold it.
    int place = -1;
    QByteArray latin1;
    QVariantMap dictionary;
    if (m_slots.isEmpty() || !takeApart(codeDictionary, place, latin1, dictionary))
        return false;
    const Codes codes = codesOf(place, latin1, dictionary);
    return m_slots.at(slotOf(codes, hashOf(codes), {})).row >= 0;
}

bool VLMultipleAddTableModel::addCode(const QVariantMap &codeDictionary)
{
    return addCodes({codeDictionary}) == 1;
}

qsizetype VLMultipleAddTableModel::addCodes(const QList<QVariantMap> &codeDictionaries)
{
    return addCodes(
        codeDictionaries.size(), [&codeDictionaries](qsizetype index) { return codeDictionaries.at(index); });
}

qsizetype VLMultipleAddTableModel::addCodes(
    qsizetype count, const std::function<QVariantMap(qsizetype)> &codeDictionaryAt)
{
    qsizetype index = 0;
    return addCodes(count, [count, &codeDictionaryAt, &index](QVariantMap &codeDictionary) {
        if (index == count)
            return false;
        codeDictionary = codeDictionaryAt(index++);
        return true;
    });
}

qsizetype VLMultipleAddTableModel::addCodes(qsizetype expected, const std::function<bool(QVariantMap &)> &next)
{
    QList<Row> added;
    added.reserve(expected);
    reserveIndex(m_rows.size() + expected);
    // The index takes each new row's codes once, with the row it will have; the test for a
    // duplicate, in the table or earlier in the list, is the same look-up. A new row's code
    // joins the texts at once, unseen until the row is inserted; each dictionary goes before the
    // next is made.
    bool reserved = false;
    QByteArray latin1;
    QVariantMap codeDictionary;
    for (qsizetype taken = 0; next(codeDictionary); ++taken) {
        if (m_rows.size() + added.size() >= m_slots.size() / 4 * 3)
            reserveIndex(m_rows.size() + added.size() + 1, added);
        int place = -1;
        QVariantMap dictionary;
        if (!takeApart(codeDictionary, place, latin1, dictionary)
            || !indexRow(codesOf(place, latin1, dictionary), int(m_rows.size() + added.size()), added))
            continue;
        if (place < 0) {
            added.append({quint64(m_dictionaries.size()), 0, Row::dictionaryPlace});
            m_dictionaries.append(std::move(dictionary));
            continue;
        }
        // Room for the list's codes at the first one's length: the codes of a list are nearly
        // always of one kind, and the texts then grow once rather than by copies. A long first
        // code claims no more than a list file can hold.
        if (!reserved) {
            const qsizetype room = std::max(expected - taken, qsizetype(1)) * latin1.size();
            m_codeTexts.reserve(m_codeTexts.size() + std::min(room, qsizetype(VLCodeListFile::sizeLimit)));
            reserved = true;
        }
        added.append({quint64(m_codeTexts.size()), quint64(latin1.size()), quint64(place)});
        m_codeTexts.append(latin1.constData(), latin1.size());
    }
    if (added.isEmpty())
        return 0;
    forgetRowKeys();
    const int first = int(m_rows.size());
    beginInsertRows({}, first, first + int(added.size()) - 1);
    if (!m_statuses.isEmpty())
        m_statuses.insert(m_statuses.size(), added.size(), newStatus);
    // The first list of an empty table becomes the table, rather than a copy of it.
    if (m_rows.isEmpty())
        m_rows = std::move(added);
    else
        m_rows.append(std::move(added));
    endInsertRows();
    return m_rows.size() - first;
}

void VLMultipleAddTableModel::removeRowAt(int row)
{
    if (row < 0 || row >= m_rows.size())
        return;
    beginRemoveRows({}, row, row);
    forgetRowKeys();
    m_rows.removeAt(row);
    if (!m_statuses.isEmpty())
        m_statuses.removeAt(row);
    reindex();
    endRemoveRows();
}

void VLMultipleAddTableModel::removeAll()
{
    beginResetModel();
    m_rows.clear();
    m_codeTexts.clear();
    m_dictionaries.clear();
    m_statuses.clear();
    m_slots.clear();
    forgetRowKeys();
    endResetModel();
}

QStringList VLMultipleAddTableModel::rowKeys() const
{
    QStringList keys;
    keys.reserve(m_rows.size());
    for (int row = 0; row < m_rows.size(); ++row)
        keys.append(VLFetchSession::rowKey(codesAt(row)));
    return keys;
}

void VLMultipleAddTableModel::setStatus(const QString &rowKey, const QString &status)
{
    if (m_rowKeyIndex.isEmpty()) {
        m_rowKeyIndex.reserve(m_rows.size());
        for (int index = 0; index < m_rows.size(); ++index)
            m_rowKeyIndex.insert(VLFetchSession::rowKey(codesAt(index)), index);
    }
    const int row = m_rowKeyIndex.value(rowKey, -1);
    if (row < 0 || row >= m_rows.size() || statusAt(row) == status)
        return;
    if (m_statuses.isEmpty())
        m_statuses.fill(newStatus, m_rows.size());
    m_statuses[row] = status;
    const QModelIndex changed = index(row, int(m_columns.size()) - 1);
    Q_EMIT dataChanged(index(row, 0), changed);
}

void VLMultipleAddTableModel::setAllStatuses(const QString &status)
{
    for (const QString &key : rowKeys())
        setStatus(key, status);
}

bool VLMultipleAddTableModel::isFinishedStatus(const QString &status)
{
    return status == VLLocalizedString(QStringLiteral("ok")) || status == VLLocalizedString(QStringLiteral("no data"));
}

QColor VLMultipleAddTableModel::rowColor(bool finished)
{
    // A finished row steps back, so the rows still to come stand out.
    if (finished)
        return VLNamedColors::color(
            VLCategory::isLightAppearance() ? VLNamedColors::Name::LightGray : VLNamedColors::Name::DarkGray);
    return VLNamedColors::color(VLNamedColors::Name::Label);
}

quint32 VLMultipleAddTableModel::hashPartOf(size_t hash)
{
    // The bits the place in the index does not already tell.
    return quint32(quint64(hash) >> 32);
}

qsizetype VLMultipleAddTableModel::slotOf(const Codes &codes, size_t hash, const QList<Row> &added) const
{
    const quint32 hashPart = hashPartOf(hash);
    const qsizetype mask = m_slots.size() - 1;
    // The index is never full, so the search ends at a free slot if not at the row.
    for (qsizetype place = qsizetype(hash) & mask;; place = (place + 1) & mask) {
        const Slot &slot = m_slots.at(place);
        if (slot.row < 0)
            return place;
        if (slot.hashPart != hashPart)
            continue;
        const Row &other = slot.row < m_rows.size() ? m_rows.at(slot.row) : added.at(slot.row - m_rows.size());
        if (sameCodes(codesOf(other), codes))
            return place;
    }
}

bool VLMultipleAddTableModel::indexRow(const Codes &codes, int number, const QList<Row> &added)
{
    const size_t hash = hashOf(codes);
    Slot &slot = m_slots[slotOf(codes, hash, added)];
    if (slot.row >= 0)
        return false;
    slot = {hashPartOf(hash), number};
    return true;
}

void VLMultipleAddTableModel::reserveIndex(qsizetype rowCount, const QList<Row> &added)
{
    qsizetype size = 16;
    while (size / 4 * 3 < rowCount)
        size *= 2;
    if (size <= m_slots.size())
        return;
    m_slots.resize(size);
    reindex(added);
}

void VLMultipleAddTableModel::reindex(const QList<Row> &added)
{
    m_slots.fill(Slot());
    for (int index = 0; index < m_rows.size(); ++index)
        indexRow(codesOf(m_rows.at(index)), index, added);
    for (int index = 0; index < added.size(); ++index)
        indexRow(codesOf(added.at(index)), int(m_rows.size()) + index, added);
}

void VLMultipleAddTableModel::forgetRowKeys()
{
    m_rowKeyIndex.clear();
}

int VLMultipleAddTableModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int VLMultipleAddTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant VLMultipleAddTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size() || index.column() >= m_columns.size())
        return {};
    const QString column = m_columns.at(index.column());
    switch (role) {
    case Qt::DisplayRole: {
        const QString text = column == statusColumn ? statusAt(index.row()) : codeAt(index.row(), column);
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    case Qt::ForegroundRole:
        return rowColor(isFinishedStatus(statusAt(index.row())));
    default:
        return {};
    }
}

QVariant VLMultipleAddTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section >= m_columns.size())
        return {};
    const QString column = m_columns.at(section);
    return column == statusColumn ? VLLocalizedString(QStringLiteral("Status")) : column.toUpper();
}
