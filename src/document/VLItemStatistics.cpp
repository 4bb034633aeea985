/*
 * Adds up what a list of items holds and is worth, and words the result as runs of text. Items are
 * first reduced to figures, whose amounts go into one exact sum per currency; these sums become
 * doubles only at the end. The wording step needs just the finished totals, so totals added up
 * elsewhere can enter there and give the same line.
 */
#include "document/VLItemStatistics.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

#include "document/VLDocument.h"
#include "foundation/VLNumberFormatter.h"
#include "model/VLAttributeKeys.h"
#include "platform/VLValue.h"
#include "platform/store/VLStoredObject.h"

namespace {

const VLNumberFormatter &countFormatter()
{
    static const VLNumberFormatter formatter(QStringLiteral("#,##0"));
    return formatter;
}

const QString separator = QStringLiteral(", ");
const QString currencyJoiner = QStringLiteral(" + ");

// An amount of 0 is still present; only a missing one is left out. An item with an amount but no
// currency is counted under an empty code.
VLItemStatistics::Amount amountOf(const VLStoredObject &item, const QString &amountKey, const QString &currencyKey)
{
    const QVariant amount = item.value(amountKey);
    if (VLValue::isNothing(amount))
        return {};
    return {true, amount.toDouble(), item.value(currencyKey).toString()};
}

// The subscript creates a zero sum for a currency met for the first time.
void addToTotal(QMap<QString, VLItemStatistics::AmountSum> &totals, const VLItemStatistics::Amount &amount)
{
    if (amount.present)
        totals[amount.currency].add(amount.amount);
}

QMap<QString, double> totalsOf(const QMap<QString, VLItemStatistics::AmountSum> &sums)
{
    QMap<QString, double> totals;
    for (auto sum = sums.cbegin(); sum != sums.cend(); ++sum)
        totals.insert(sum.key(), sum.value().total());
    return totals;
}

// A power of two, so scaling a double by it loses no digits: 0.5 becomes exactly 2^47 units.
constexpr double unitsPerAmount = 0x1p48;
// Held to this, 2^27 amounts add up within the 128 bits of the units.
constexpr double largestAmount = 0x1p52;

} // namespace

void VLItemStatistics::AmountSum::add(double amount, qint64 times)
{
    // NaN is tested first because clamp would let it through, and converting it to an integer is
    // undefined. An infinity is held to the limit.
    const double held = std::isnan(amount) ? 0.0 : std::clamp(amount, -largestAmount, largestAmount);
    // The amount is cut to whole units before it is multiplied, so taking it away removes exactly
    // the units that adding it brought. Adding 2.5 three times and taking it away once leaves 5.0
    // and a count of 2.
    m_units += static_cast<__int128>(held * unitsPerAmount) * times;
    m_count += times;
}

void VLItemStatistics::AmountSum::add(const AmountSum &other)
{
    m_units += other.m_units;
    m_count += other.m_count;
}

double VLItemStatistics::AmountSum::total() const
{
    // The one place where the sum is rounded, to the precision of a double.
    return static_cast<double>(m_units) / unitsPerAmount;
}

VLItemStatistics::Switches VLItemStatistics::Switches::fromDictionary(const QVariantMap &dictionary)
{
    // A key the dictionary lacks turns its part off, although a default Switches has every part
    // on.
    Switches switches;
    switches.itemCount = dictionary.value(QStringLiteral("itemCount")).toBool();
    switches.subItemCount = dictionary.value(QStringLiteral("subItemCount")).toBool();
    switches.totalValue = dictionary.value(QStringLiteral("totalValue")).toBool();
    switches.totalPaid = dictionary.value(QStringLiteral("totalPaid")).toBool();
    return switches;
}

QString VLItemStatistics::displayTextForInt(qint64 count, const QString &singular, const QString &plural)
{
    // A negative count is shown as 0, and takes the plural.
    const QString number = countFormatter().stringFromNumber(static_cast<double>(std::max<qint64>(count, 0)));
    return QStringLiteral("%1 %2").arg(number, count == 1 ? singular : plural);
}

QStringList VLItemStatistics::currencyTexts(const QMap<QString, double> &totals)
{
    // Totals of zero or less are dropped, so the result can be empty, which the line shows as a
    // dim part.
    QList<QPair<QString, double>> positive;
    for (auto total = totals.cbegin(); total != totals.cend(); ++total) {
        if (total.value() > 0.0)
            positive.append({total.key(), total.value()});
    }
    // By amount, not by the text of a zero-padded amount, so that totals of any size order right.
    std::stable_sort(positive.begin(), positive.end(),
        [](const auto &a, const auto &b) { return a.second != b.second ? a.second > b.second : a.first < b.first; });
    QStringList texts;
    // Without a formatter, 12.5 under the code "XYZ" becomes "12.50 XYZ", with a point in every
    // language.
    for (const auto &[code, total] : positive) {
        if (const VLNumberFormatter *formatter = VLDocument::formatterForLocale(code))
            texts.append(formatter->stringFromNumber(total));
        else
            texts.append(QStringLiteral("%1 %2").arg(QLocale::c().toString(total, 'f', 2), code));
    }
    return texts;
}

VLItemStatistics::Figures VLItemStatistics::figuresOf(const VLStoredObject &item, const QString &subItemKeyPath)
{
    Figures figures;
    // A value that can't be read as a number adds 0.
    if (!subItemKeyPath.isEmpty())
        figures.subItems = item.valueForKeyPath(subItemKeyPath).toLongLong();
    figures.value = amountOf(item, VLAttributeKey::price, VLAttributeKey::priceLocale);
    figures.paid = amountOf(item, VLAttributeKey::pricePaid, VLAttributeKey::pricePaidLocale);
    return figures;
}

QList<VLItemStatistics::Run> VLItemStatistics::runs(
    const QList<const VLStoredObject *> &items, const Switches &switches, const Words &words)
{
    Totals totals;
    // Taken from the list before the loop skips null entries, so those still count.
    totals.items = items.size();
    QMap<QString, AmountSum> values;
    QMap<QString, AmountSum> paid;
    for (const VLStoredObject *item : items) {
        if (!item)
            continue;
        const Figures figures = figuresOf(*item, words.subItemKeyPath);
        totals.subItems += figures.subItems;
        addToTotal(values, figures.value);
        addToTotal(paid, figures.paid);
    }
    totals.values = totalsOf(values);
    totals.paid = totalsOf(paid);
    return runs(totals, switches, words);
}

QList<VLItemStatistics::Run> VLItemStatistics::runs(const Totals &totals, const Switches &switches, const Words &words)
{
    QList<Run> runs;
    bool previousDim = false;
    // The separator goes in before a new part but takes the look of the part before it. With no
    // priced item and 5 paid, the value label and the comma after it are dim and the paid part is
    // normal.
    const auto addPart = [&](const QString &text, bool dim) {
        if (!runs.isEmpty())
            runs.append({separator, previousDim});
        runs.append({text, dim});
        previousDim = dim;
    };
    if (switches.itemCount)
        addPart(displayTextForInt(totals.items, words.itemSingular, words.itemPlural), false);
    if (switches.subItemCount)
        addPart(displayTextForInt(totals.subItems, words.subItemSingular, words.subItemPlural), false);
    // Matched by index with the switches below, so both lists must keep the same order.
    const QList<QPair<QString, const QMap<QString, double> *>> money
        = {{words.totalValueLabel, &totals.values}, {words.amountPaidLabel, &totals.paid}};
    const bool moneySwitches[] = {switches.totalValue, switches.totalPaid};
    for (qsizetype index = 0; index < money.size(); ++index) {
        if (!moneySwitches[index])
            continue;
        const QStringList texts = currencyTexts(*money.at(index).second);
        addPart(QStringLiteral("%1: %2").arg(money.at(index).first, texts.join(currencyJoiner)), texts.isEmpty());
    }
    return runs;
}
