/*
 * Turns value types into the words of the attribute tables and back by scanning one shared list,
 * so both directions agree.
 */
#include "document/VLValueType.h"

#include <array>
#include <utility>

namespace {

const std::array<std::pair<VLValueType, const char *>, 8> words = {{
    {VLValueType::Text, "text"},
    {VLValueType::String, "string"},
    {VLValueType::Integer, "integer"},
    {VLValueType::Float, "float"},
    {VLValueType::Date, "date"},
    {VLValueType::Boolean, "boolean"},
    {VLValueType::Rating, "rating"},
    {VLValueType::Image, "image"},
}};

} // namespace

namespace VLValueTypeWord {

QString word(VLValueType type)
{
    for (const auto &[each, text] : words) {
        if (each == type)
            return QString::fromLatin1(text);
    }
    return {};
}

std::optional<VLValueType> fromWord(const QString &word)
{
    // The comparison is exact and case-sensitive: "date" gives Date, while "Date" runs through the
    // whole list and gives nothing.
    for (const auto &[type, text] : words) {
        if (word == QLatin1String(text))
            return type;
    }
    return std::nullopt;
}

} // namespace VLValueTypeWord
