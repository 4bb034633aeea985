/*
 * Converts the text of a value field between what the user sees and what a rule stores.
 * displayText() leads from stored to shown, storedText() leads back, and accepts() tells whether a
 * field may be stored. The factory functions fix the kind, which picks the branch in each of
 * these. With a German locale, a stored "2.5" is shown as "2,50" and written back as "2.50".
 */
#include "window/VLSmartListFieldFormatter.h"

#include <QDoubleValidator>
#include <QIntValidator>
#include <QLocale>
#include <limits>
#include <optional>

#include "model/VLSmartList.h"

namespace {

// A stored number: text in the C locale, or a number.
std::optional<double> storedNumber(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    // Text is read in the C locale whatever the user's is, so "2.5" means the same on every
    // system.
    const double number = value.typeId() == QMetaType::QString ? QLocale::c().toDouble(value.toString().trimmed(), &ok)
                                                               : value.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

QString storedDateText(const QDateTime &date)
{
    return VLSmartList::dateFormatter().stringFromDate(date);
}

} // namespace

VLSmartListFieldFormatter VLSmartListFieldFormatter::integer()
{
    VLSmartListFieldFormatter formatter;
    formatter.m_kind = Kind::Integer;
    return formatter;
}

VLSmartListFieldFormatter VLSmartListFieldFormatter::floating()
{
    VLSmartListFieldFormatter formatter;
    formatter.m_kind = Kind::Float;
    return formatter;
}

VLSmartListFieldFormatter VLSmartListFieldFormatter::date(const VLDatePattern &shown)
{
    VLSmartListFieldFormatter formatter;
    formatter.m_kind = Kind::Date;
    formatter.m_shownDate = shown;
    return formatter;
}

void VLSmartListFieldFormatter::applyTo(QLineEdit &field) const
{
    // A field does not delete the validator it is given. The old one is kept here and deleted only
    // after being replaced, so the field never points to a deleted object.
    const QValidator *old = field.validator();
    switch (m_kind) {
    case Kind::Integer:
        // The lower bound of 0 keeps negative numbers from being typed.
        field.setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), &field));
        break;
    case Kind::Float: {
        auto *validator = new QDoubleValidator(0, std::numeric_limits<double>::max(), 2, &field);
        // Standard notation rules out exponents such as "1e5".
        validator->setNotation(QDoubleValidator::StandardNotation);
        field.setValidator(validator);
        break;
    }
    case Kind::None:
    case Kind::Date:
        field.setValidator(nullptr);
        break;
    }
    delete old;
}

QString VLSmartListFieldFormatter::displayText(const QVariant &value) const
{
    switch (m_kind) {
    case Kind::None:
        return value.toString();
    case Kind::Integer:
        // The cast drops the fraction, so a stored "2.9" is shown as 2.
        if (const auto number = storedNumber(value))
            return QLocale().toString(qint64(*number));
        return {};
    case Kind::Float:
        if (const auto number = storedNumber(value))
            return QLocale().toString(*number, 'f', 2);
        return {};
    case Kind::Date: {
        const QDateTime date = value.typeId() == QMetaType::QDateTime
            ? value.toDateTime()
            : VLSmartList::dateFormatter().dateFromString(value.toString());
        return m_shownDate.stringFromDate(date);
    }
    }
    return {};
}

QString VLSmartListFieldFormatter::storedText(const QString &fieldText) const
{
    const QString text = fieldText.trimmed();
    bool ok = false;
    switch (m_kind) {
    case Kind::None:
        return fieldText;
    case Kind::Integer: {
        // Group separators of the user's locale are read but not written: "1,234" typed in US
        // English is stored as "1234".
        const qint64 number = QLocale().toLongLong(text, &ok);
        return ok ? QLocale::c().toString(number) : QString();
    }
    case Kind::Float: {
        const double number = QLocale().toDouble(text, &ok);
        // QString::number() always writes in the C locale, here rounded to two decimals.
        return ok ? QString::number(number, 'f', 2) : QString();
    }
    case Kind::Date:
        return storedDateText(m_shownDate.dateFromString(text));
    }
    return {};
}

bool VLSmartListFieldFormatter::accepts(const QString &fieldText) const
{
    if (m_kind == Kind::None)
        return true;
    if (m_kind == Kind::Date)
        return m_shownDate.dateFromString(fieldText.trimmed()).isValid();
    // A number that can be read never gives empty stored text, so an empty result for a filled
    // field means it could not be read: "abc" is refused.
    return fieldText.trimmed().isEmpty() || !storedText(fieldText).isEmpty();
}
