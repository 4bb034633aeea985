#pragma once

#include <QString>
#include <optional>

// Writes numbers as text and reads them back, after a format of UTS #35 number patterns:
// "positive;zero;negative", "positive;negative" or "positive" alone, for instance
// "$#,##0.00;$0.00;-$#,##0.00" or "#,##0;0;#,##0". A section is literal prefix text, a number part
// made of '#', '0', ',' and '.', and literal suffix text; text in single quotes is always literal
// ("''" is a quote). Every group of digits has the size of the pattern's last group. Without a
// negative section, negative numbers take "-" before the positive prefix.
//
// Amounts round half-to-even to the section's maximum fraction digits, counted on the decimal
// number that the double stands for (its shortest exact text), so 2.675 rounds to 2.68 and 2.665
// to 2.66. A number that rounds to zero is written with the zero section, never as "-0".
//
// The separators start as those of the default QLocale. When the decimal and grouping separators
// would be the same, the grouping separator becomes "." (or "," when the decimal separator is
// "."), so that a written amount can always be read back as the amount it is.
class VLNumberFormatter
{
public:
    explicit VLNumberFormatter(const QString &format = QStringLiteral("#,##0.###"));

    QString format() const { return m_format; }
    QString decimalSeparator() const { return m_decimalSeparator; }
    // The separator written between groups of digits, after the rule above.
    QString groupingSeparator() const;
    std::optional<double> minimum() const { return m_minimum; }

    // Answers false, and keeps the format, when the text is not a format this class understands.
    bool setFormat(const QString &format);
    // An empty separator is refused.
    void setDecimalSeparator(const QString &separator);
    void setGroupingSeparator(const QString &separator);
    // The smallest number numberFromString() accepts; writing is not limited.
    void setMinimum(std::optional<double> minimum);

    // Empty for infinities and NaN.
    QString stringFromNumber(double number) const;

    // Reads text written in the format, or a plain number with an optional sign; the prefix and
    // suffix may be left out and white space around the parts is ignored. Grouping separators
    // must stand between whole groups, so "12.50" is refused, not read as 1250, when "." groups.
    // Nothing for text that is no number or a number below the minimum.
    std::optional<double> numberFromString(const QString &text) const;

    // The text as a quoted literal for a format: "Fr." gives "'Fr.'".
    static QString quotedLiteral(const QString &text);

private:
    struct Section
    {
        QString prefix;
        QString suffix;
        int minimumIntegerDigits = 1;
        int minimumFractionDigits = 0;
        int maximumFractionDigits = 0;
        int groupingSize = 0;
    };

    static std::optional<Section> parseSection(const QString &pattern);
    static qsizetype affixMatchLength(const QString &text, const Section &section);
    QString formatDigits(QString integerDigits, QString fractionDigits, const Section &section) const;
    std::optional<double> readDigits(const QString &text, int groupingSize) const;

    QString m_format;
    Section m_positive;
    Section m_zero;
    Section m_negative;
    bool m_hasZeroSection = false;
    QString m_decimalSeparator;
    QString m_groupingSeparator;
    std::optional<double> m_minimum;
};
