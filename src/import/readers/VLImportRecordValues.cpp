/*
 * Turns the raw texts of a catalogue into values for a record: name lists, role dictionaries,
 * bounded integers, dates, covers and prices. The functions share nothing but constants, so they
 * can be called in any order. A text of people goes through names and then roleDictionaries, and a
 * count of seconds becomes a date before it lands under its key. coverPath answers a refused name
 * with an empty path, which readCover turns into an empty cover, so the two can be chained without
 * a check between them.
 */
#include "import/readers/VLImportRecordValues.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <algorithm>
#include <limits>

#include "foundation/StringCategory.h"
#include "import/VLTextImportConversion.h"
#include "model/VLAttributeKeys.h"

namespace {

const QDateTime referenceDate(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
constexpr double highestPrice = 10000;

} // namespace

// With ";" as separator, "Ann; ; Bob " gives "Ann" and "Bob": the blank middle part is dropped, so
// doubled or trailing separators make no empty names.
QStringList VLImportRecordValues::names(const QString &text, QChar separator)
{
    QStringList parts;
    for (const QString &part : text.split(separator)) {
        if (VLCategory::containsNonWhitespace(part))
            parts.append(VLCategory::stringByTrimmingWhitespace(part));
    }
    return parts;
}

QStringList VLImportRecordValues::trimmedLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : VLCategory::componentsSeparatedByLineSeparators(text)) {
        if (VLCategory::containsNonWhitespace(line))
            lines.append(VLCategory::stringByTrimmingWhitespace(line));
    }
    return lines;
}

QVariantList VLImportRecordValues::roleDictionaries(const QStringList &names, const QString &role)
{
    QVariantList dictionaries;
    for (const QString &name : names)
        dictionaries.append(QVariantMap {{VLAttributeKey::name, name}, {VLAttributeKey::role, role}});
    return dictionaries;
}

QVariantList VLImportRecordValues::authorRoleDictionaries(
    const std::array<std::optional<QString>, 4> &texts, QChar separator)
{
    // The position in this array pairs a role with its text, so the order must stay that of the
    // texts the caller passes.
    static const std::array<QString, 4> roles
        = {QString(), QStringLiteral("ed."), QStringLiteral("ill."), QStringLiteral("trans.")};
    QVariantList dictionaries;
    for (size_t index = 0; index < texts.size(); ++index) {
        // An absent text is skipped, and a blank one adds nothing either, because names drops
        // blank parts.
        if (texts.at(index))
            dictionaries += roleDictionaries(names(*texts.at(index), separator), roles.at(index));
    }
    return dictionaries;
}

int VLImportRecordValues::leadingInteger(const QString &text)
{
    // The clamp works on 64 bits before the narrowing cast, so "3000000000" becomes 2147483647
    // instead of wrapping to a negative number.
    return int(std::clamp<qlonglong>(
        VLCategory::integerValue(text), std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

QDateTime VLImportRecordValues::dateFromReferenceSeconds(const QString &text)
{
    // "86400" gives 2 January 2001 00:00 UTC, one day after the reference.
    return referenceDate.addSecs(VLCategory::integerValue(text));
}

void VLImportRecordValues::setReferenceDate(
    QVariantMap &record, const std::optional<QString> &text, const QString &key, const QString &flagKey)
{
    // Without a text neither key is touched, so the record keeps whatever it already had under
    // them.
    if (!text)
        return;
    record.insert(key, dateFromReferenceSeconds(*text));
    if (!flagKey.isEmpty())
        record.insert(flagKey, 0);
}

QString VLImportRecordValues::coverPath(const QString &folder, const QString &name, const QString &suffix)
{
    // A NUL character is refused as well as the path parts, before the name reaches the file
    // system.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(QStringLiteral(".."))
        || name.contains(QChar(0)))
        return {};
    const QString fileName = name + suffix;
    const QString inside = QFileInfo(folder).canonicalFilePath();
    const QFileInfo file(QDir(folder).filePath(fileName));
    const QString canonical = file.canonicalFilePath();
    // canonicalFilePath is empty for a path that doesn't exist. The added "/" keeps a sibling
    // apart: "/a/Covers2/x" doesn't start with "/a/Covers/".
    if (inside.isEmpty() || canonical.isEmpty() || !QFileInfo(canonical).isFile()
        || !canonical.startsWith(inside + QLatin1Char('/')))
        return {};
    return file.filePath();
}

VLImportCover VLImportRecordValues::readCover(const QString &path)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return {file.readAll(), path, {}};
}

std::optional<VLImportRecordValues::Price> VLImportRecordValues::price(const QString &text, PriceLimit limit)
{
    const QString trimmed = VLCategory::stringByTrimmingWhitespace(text);
    struct Prefix
    {
        QString sign;
        QString currency;
    };
    static const QList<Prefix> prefixes = {{QStringLiteral("$"), QStringLiteral("USD")},
        {QStringLiteral("\u00a3"), QStringLiteral("GBP")}, {QStringLiteral("EUR"), QStringLiteral("EUR")},
        {QStringLiteral("\u00a5"), QStringLiteral("JPY")}, {QStringLiteral("\uffe5"), QStringLiteral("JPY")}};
    QString amountText = trimmed;
    QString currency = QStringLiteral("USD");
    for (const Prefix &prefix : prefixes) {
        // The size test leaves a text that is just a sign uncut, with the default currency. The
        // first matching prefix wins: "£12.50" gives "12.50" and GBP.
        if (trimmed.startsWith(prefix.sign) && trimmed.size() > prefix.sign.size()) {
            amountText = trimmed.mid(prefix.sign.size());
            currency = prefix.currency;
            break;
        }
    }
    const std::optional<double> amount = VLTextImportConversion::priceValue(amountText);
    // The limit itself passes: 10000 is kept and 10000.01 dropped, unless the caller asks for no
    // limit.
    if (!amount || (limit == PriceLimit::UpTo10000 && *amount > highestPrice))
        return std::nullopt;
    return Price {*amount, currency};
}
