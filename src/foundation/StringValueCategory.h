#pragma once

#include <QString>

// Numbers and truth values read from the front of a text, the way stored and typed texts have always
// been read: leading white space is skipped, the reading stops at the first character that does not
// belong to the number, and a text that does not start with one reads as 0 (or false).
namespace VLCategory {

// A leading decimal integer with an optional sign ("12abc" is 12, "abc" is 0); values beyond the
// 64-bit range end at its limits.
qlonglong integerValue(const QString &text);

// A leading decimal number with an optional sign, fraction and exponent ("127.5", "-5", "2e3");
// values beyond the range of a double read as infinity.
double doubleValue(const QString &text);

// True when the text starts (after white space, a sign and leading zeros) with "Y", "y", "T", "t" or
// a digit from 1 to 9.
bool boolValue(const QString &text);

} // namespace VLCategory
