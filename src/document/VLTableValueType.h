#pragma once

#include <QString>

// The value kinds that the attribute tables of the document name ("type" of an entry), and the
// words by which the tables' property-list forms and the sheets spell them.
enum class VLTableValueType { Text, String, Integer, Float, Date, Boolean, Rating, Image };

inline QString VLTableValueTypeWord(VLTableValueType type)
{
    switch (type) {
    case VLTableValueType::Text:
        return QStringLiteral("text");
    case VLTableValueType::String:
        return QStringLiteral("string");
    case VLTableValueType::Integer:
        return QStringLiteral("integer");
    case VLTableValueType::Float:
        return QStringLiteral("float");
    case VLTableValueType::Date:
        return QStringLiteral("date");
    case VLTableValueType::Boolean:
        return QStringLiteral("boolean");
    case VLTableValueType::Rating:
        return QStringLiteral("rating");
    case VLTableValueType::Image:
        return QStringLiteral("image");
    }
    return {};
}
