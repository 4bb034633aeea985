#pragma once

#include <QLatin1StringView>
#include <QStringView>
#include <QtGlobal>
#include <array>

// The text of a UUID as this program writes it, eight-four-four-four-twelve lower-case hexadecimal
// digits, and its 128 bits: the two stand for each other one to one.
namespace VLUuidText {

constexpr qsizetype length = 36;

namespace detail {

// Each ASCII character's value as a lower-case hexadecimal digit, 0xFF for any other: a table
// rather than tests, since digits and letters come in no order a processor could guess.
constexpr std::array<uchar, 128> hexValues = [] {
    std::array<uchar, 128> values {};
    for (uchar &value : values)
        value = 0xFF;
    for (int digit = 0; digit < 10; ++digit)
        values[std::size_t('0' + digit)] = uchar(digit);
    for (int letter = 0; letter < 6; ++letter)
        values[std::size_t('a' + letter)] = uchar(10 + letter);
    return values;
}();

template <class Text> bool read(Text text, quint64 &high, quint64 &low)
{
    const auto isDash = [&text](qsizetype position) { return text[position].unicode() == u'-'; };
    if (text.size() != length || !isDash(8) || !isDash(13) || !isDash(18) || !isDash(23))
        return false;
    const auto digits = [&text](qsizetype from, qsizetype to, quint64 &into, uint &invalid) {
        for (qsizetype position = from; position < to; ++position) {
            const uint unit = text[position].unicode();
            const uint value = unit < 128 ? hexValues[unit] : 0xFF;
            invalid |= value;
            into = (into << 4) | (value & 0xF);
        }
    };
    quint64 first = 0;
    quint64 second = 0;
    uint invalid = 0;
    digits(0, 8, first, invalid);
    digits(9, 13, first, invalid);
    digits(14, 18, first, invalid);
    digits(19, 23, second, invalid);
    digits(24, 36, second, invalid);
    // Only a value of 0xFF has bits above the lowest four.
    if (invalid > 0xF)
        return false;
    high = first;
    low = second;
    return true;
}

} // namespace detail

// The bits of a UUID text, high half first; false, with the halves left as they were, for any
// other text (upper-case digits included).
inline bool read(QStringView text, quint64 &high, quint64 &low)
{
    return detail::read(text, high, low);
}
inline bool read(QLatin1StringView text, quint64 &high, quint64 &low)
{
    return detail::read(text, high, low);
}

// Writes the text of the bits, `length` characters, from `into` on.
inline void write(quint64 high, quint64 low, char *into)
{
    static constexpr char digits[] = "0123456789abcdef";
    const auto put = [&into](quint64 bits, int count) {
        for (int shift = (count - 1) * 4; shift >= 0; shift -= 4)
            *into++ = digits[(bits >> shift) & 0xF];
    };
    put(high >> 32, 8);
    *into++ = '-';
    put(high >> 16, 4);
    *into++ = '-';
    put(high, 4);
    *into++ = '-';
    put(low >> 48, 4);
    *into++ = '-';
    put(low, 12);
}

} // namespace VLUuidText
