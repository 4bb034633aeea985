#pragma once

#include <QVariant>

// The one rule for "no value" among the values the program passes around: stored attributes,
// key-value reads, property lists, attribute dictionaries.
class VLValue
{
public:
    // Nothing is an invalid variant, a null pointer, a null text (QString(), the form a missing
    // text takes) and an invalid date. An empty text ("") is a value: the empty role of an author
    // is one, and the stores keep it apart from a missing text. Zero, false, empty lists and empty
    // data are values too.
    static bool isNothing(const QVariant &value);
};
