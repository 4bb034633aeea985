#include "platform/store/VLEntityDescription.h"

#include "platform/VLNumberValue.h"
#include "platform/store/VLStoredObject.h"

#include <QDateTime>
#include <cmath>
#include <limits>

namespace {

std::optional<double> decimalOf(const QVariant &value)
{
    if (VLNumberValue::isNumberOrTruthValue(value))
        return value.toDouble();
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

std::optional<qlonglong> integerOf(const QVariant &value)
{
    if (VLNumberValue::isNumberOrTruthValue(value) && !VLNumberValue::isFraction(value)) {
        if (value.typeId() == QMetaType::ULongLong || value.typeId() == QMetaType::ULong) {
            if (value.toULongLong() > quint64(std::numeric_limits<qlonglong>::max()))
                return std::nullopt;
        }
        return value.toLongLong();
    }
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const qlonglong number = value.toString().trimmed().toLongLong(&ok);
        if (ok)
            return number;
    }
    const std::optional<double> decimal = decimalOf(value);
    // 2^63 is the first double out of range; the fraction is dropped like a C conversion does.
    if (!decimal || !std::isfinite(*decimal) || std::fabs(*decimal) >= 9223372036854775808.0)
        return std::nullopt;
    return qlonglong(std::trunc(*decimal));
}

std::optional<bool> booleanOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("true") || text == QLatin1String("yes"))
            return true;
        if (text == QLatin1String("false") || text == QLatin1String("no"))
            return false;
    }
    const std::optional<double> number = decimalOf(value);
    if (!number)
        return std::nullopt;
    return *number != 0;
}

// The type a number or flag attribute's values are held in; none for the other attributes.
int heldNumberType(VLAttributeType type)
{
    switch (type) {
    case VLAttributeType::Integer:
        return QMetaType::LongLong;
    case VLAttributeType::Decimal:
        return QMetaType::Double;
    case VLAttributeType::Boolean:
        return QMetaType::Bool;
    default:
        return QMetaType::UnknownType;
    }
}

} // namespace

std::optional<QVariant> VLAttributeDescription::converted(const QVariant &value) const
{
    if (!value.isValid())
        return QVariant();
    // A number or a flag already in the form it is held in, as most values set are, needs nothing.
    if (value.typeId() == heldNumberType(type))
        return value;
    if (value.isNull())
        return QVariant();
    // A null QString or QByteArray is how Qt code says "no value"; an empty but non-null one is a
    // value (the empty text is not the same as no text).
    if ((value.typeId() == QMetaType::QString && static_cast<const QString *>(value.constData())->isNull())
        || (value.typeId() == QMetaType::QByteArray && static_cast<const QByteArray *>(value.constData())->isNull()))
        return QVariant();
    switch (type) {
    case VLAttributeType::Text:
        if (value.typeId() == QMetaType::QString)
            return value;
        if (VLNumberValue::isNumber(value))
            return value.toString();
        return std::nullopt;
    case VLAttributeType::Integer:
        if (const auto number = integerOf(value))
            return QVariant(*number);
        return std::nullopt;
    case VLAttributeType::Decimal:
        if (const auto number = decimalOf(value))
            return QVariant(*number);
        return std::nullopt;
    case VLAttributeType::Boolean:
        if (const auto flag = booleanOf(value))
            return QVariant(*flag);
        return std::nullopt;
    case VLAttributeType::Date:
        if (value.typeId() == QMetaType::QDateTime && value.toDateTime().isValid()) {
            // A date in UTC is held as it is, as the dates read from the store are: it is given
            // in local time when asked for, and is written without a time-zone conversion.
            const QDateTime date = value.toDateTime();
            return QVariant(date.timeSpec() == Qt::UTC ? date : date.toLocalTime());
        }
        if (value.typeId() == QMetaType::QDate && value.toDate().isValid())
            return QVariant(value.toDate().startOfDay());
        return std::nullopt;
    case VLAttributeType::Data:
        if (value.typeId() == QMetaType::QByteArray)
            return value;
        return std::nullopt;
    }
    return std::nullopt;
}

bool VLEntityDescription::isKindOf(const QString &entityName) const
{
    return m_lineage.contains(entityName);
}

const VLAttributeDescription *VLEntityDescription::attribute(const QString &name) const
{
    const qsizetype found = m_attributeIndex.value(name);
    return found < 0 ? nullptr : &m_attributes.at(found);
}

qsizetype VLEntityDescription::attributeIndex(const QString &name) const
{
    return m_attributeIndex.value(name);
}

qsizetype VLEntityDescription::relationshipIndex(const QString &name) const
{
    return m_relationshipIndex.value(name);
}

const VLRelationshipDescription *VLEntityDescription::relationship(const QString &name) const
{
    const qsizetype found = m_relationshipIndex.value(name);
    return found < 0 ? nullptr : &m_relationships.at(found);
}

const VLInverseDescription *VLEntityDescription::inverse(const QString &name) const
{
    const qsizetype found = m_inverseIndex.value(name);
    return found < 0 ? nullptr : &m_inverses.at(found);
}

std::unique_ptr<VLStoredObject> VLEntityDescription::makeObject() const
{
    if (m_factory)
        return m_factory();
    return std::make_unique<VLStoredObject>();
}
