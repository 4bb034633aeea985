#include "fetch/catalogues/VLMarcFieldTable.h"

#include <array>

QList<VLMarcFieldTable::Field> VLMarcFieldTable::fields(const QStringList &keys) const
{
    QList<Field> fields;
    for (const QString &key : keys)
        fields += m_fields.value(key);
    return fields;
}

std::optional<VLMarcFieldTable::Field> VLMarcFieldTable::firstWith(const QString &key, const QString &code) const
{
    const auto found = m_fields.constFind(key);
    if (found == m_fields.cend())
        return std::nullopt;
    for (const Field &field : *found) {
        if (field.contains(code))
            return field;
    }
    return std::nullopt;
}

std::optional<QString> VLMarcFieldTable::subfield(const QString &key, const QString &code) const
{
    const std::optional<Field> field = firstWith(key, code);
    return field ? std::optional<QString>(field->value(code)) : std::nullopt;
}

QString VLMarcFieldTable::code(QChar character)
{
    static const std::array<QString, 128> asciiCodes = [] {
        std::array<QString, 128> codes;
        for (char16_t unit = 0; unit < codes.size(); ++unit)
            codes[unit] = QString(QChar(unit));
        return codes;
    }();
    return character.unicode() < asciiCodes.size() ? asciiCodes[character.unicode()] : QString(character);
}
