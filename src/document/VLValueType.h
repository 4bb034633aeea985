#pragma once

#include <QString>
#include <optional>

// The kind of value an attribute table gives for an attribute, and so how a cell, a filter, a rule
// editor or an export shows and compares it. The words are those the tables are written in and the
// stored smart-list rules carry.
enum class VLValueType {
    Text,
    // A text attribute as the import and export tables name it.
    String,
    Integer,
    // A money amount; its currency code is the attribute named by the key followed by "Locale".
    Float,
    Date,
    Boolean,
    // A whole number from 0 to 5.
    Rating,
    // A picture: the cover, and in the column tables the rating's column too.
    Image,
};

namespace VLValueTypeWord {

// "text", "string", "integer", "float", "date", "boolean", "rating", "image".
QString word(VLValueType type);
// The type of a word; nothing for a word that is none of the eight.
std::optional<VLValueType> fromWord(const QString &word);

} // namespace VLValueTypeWord
