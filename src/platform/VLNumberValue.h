#pragma once

#include <QVariant>

// Which of the values that the program passes around (stored attributes, property lists,
// settings) are numbers: any of Qt's integer and floating-point types. A truth value is no number
// here; the callers that treat one as a number say so.
class VLNumberValue
{
public:
    static bool isNumber(const QVariant &value);
    static bool isNumberOrTruthValue(const QVariant &value);
    // A floating-point number (Double or Float).
    static bool isFraction(const QVariant &value);
};
