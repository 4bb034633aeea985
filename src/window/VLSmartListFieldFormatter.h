#pragma once

#include <QLineEdit>
#include <QString>
#include <QVariant>

#include "foundation/VLDatePattern.h"

// How a value field of a smart-list rule row shows and writes its value. Numbers are typed and
// shown in the user's locale but written in the C locale ("0", "0.00"), which is how the rule reader
// reads them; dates are typed and shown in the user's date format and written "MM-dd-yyyy".
class VLSmartListFieldFormatter
{
public:
    enum class Kind { None, Integer, Float, Date };

    VLSmartListFieldFormatter() = default;
    static VLSmartListFieldFormatter integer();
    static VLSmartListFieldFormatter floating();
    static VLSmartListFieldFormatter date(const VLDatePattern &shown);

    Kind kind() const { return m_kind; }

    // Puts the formatter's validator on the field (none removes it).
    void applyTo(QLineEdit &field) const;

    // The field text for a value in its stored form (C-locale number text, "MM-dd-yyyy" text, a
    // number or a date); empty when the value is none or not of the formatter's kind.
    QString displayText(const QVariant &value) const;
    // The stored form of what a field shows; empty for an empty field or one whose text is not a
    // value of the formatter's kind.
    QString storedText(const QString &fieldText) const;
    // Whether a field's text can be stored: anything without a kind, a number or empty for numbers,
    // only a real date for dates.
    bool accepts(const QString &fieldText) const;

private:
    Kind m_kind = Kind::None;
    VLDatePattern m_shownDate;
};
