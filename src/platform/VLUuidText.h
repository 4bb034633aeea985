#pragma once

#include <QLatin1StringView>
#include <QStringView>
#include <QtGlobal>
#include <array>
#include <cstring>
#include <type_traits>

// The text of a UUID as this program writes it, eight-four-four-four-twelve lower-case hexadecimal
// digits, and its 128 bits: the two stand for each other one to one.
namespace VLUuidText {

constexpr qsizetype length = 36;

namespace detail {

// The digits are read four at a time, each four characters as one word with a lane per character
// (16 bits wide for UTF-16, 8 for Latin-1): a lane is a lower-case hexadecimal digit when it is in
// 0x30-0x39 or 0x61-0x66, and then its value is its low four bits, plus nine for a letter. Every
// group of digits of the text is four digits or a multiple of four long.
template <class Lane> struct Lanes
{
    static constexpr int bits = 8 * int(sizeof(Lane));
    using Word = std::conditional_t<sizeof(Lane) == 2, quint64, quint32>;
    static constexpr Word each(Word lane)
    {
        Word word = 0;
        for (int place = 0; place < 4; ++place)
            word |= lane << (place * bits);
        return word;
    }
    static constexpr Word top = each(Word(1) << (bits - 1));
    // Above the lowest seven bits: no digit has any of them.
    static constexpr Word high = each((Word(1) << bits) - 0x80);
    static constexpr Word low4 = each(0xF);
    static constexpr Word ones = each(1);
    // Added to a lane below 0x80, the top bit is set exactly when the lane is at least the bound.
    static constexpr Word atLeast(Word bound) { return each((Word(1) << (bits - 1)) - bound); }

    // The four digits of the word, the first one highest; false when any lane is no digit.
    // Always inline, so that the eight words of a text are read in registers.
    Q_ALWAYS_INLINE static bool digits(Word word, quint64 &into)
    {
        if (word & high)
            return false;
        const Word digit = (word + atLeast(0x30)) & ~(word + atLeast(0x3A));
        const Word letter = (word + atLeast(0x61)) & ~(word + atLeast(0x67));
        if (((digit | letter) & top) != top)
            return false;
        const Word values = (word & low4) + 9 * ((word >> 6) & ones);
        if constexpr (bits == 16) {
            // One product puts the four digits side by side in its top sixteen bits, the first
            // highest; the other partial products fall in distinct places below them, so nothing
            // carries into them.
            constexpr quint64 spread = (quint64(1) << 60) | (quint64(1) << 40) | (quint64(1) << 20) | 1;
            into = (into << 16) | ((quint64(values) * spread) >> 48);
        } else {
            into = (into << 16) | quint64((values & 0xF) << 12) | quint64(((values >> bits) & 0xF) << 8)
                | quint64(((values >> (2 * bits)) & 0xF) << 4) | quint64((values >> (3 * bits)) & 0xF);
        }
        return true;
    }
};

template <class Lane> bool readLanes(const Lane *text, quint64 &high, quint64 &low)
{
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "a word's first lane is its first character");
    using Group = Lanes<Lane>;
    if (text[8] != '-' || text[13] != '-' || text[18] != '-' || text[23] != '-')
        return false;
    const auto word = [text](qsizetype position) {
        typename Group::Word value;
        std::memcpy(&value, text + position, sizeof value);
        return value;
    };
    quint64 first = 0;
    quint64 second = 0;
    if (!Group::digits(word(0), first) || !Group::digits(word(4), first) || !Group::digits(word(9), first)
        || !Group::digits(word(14), first) || !Group::digits(word(19), second) || !Group::digits(word(24), second)
        || !Group::digits(word(28), second) || !Group::digits(word(32), second))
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
    return text.size() == length && detail::readLanes(text.utf16(), high, low);
}
inline bool read(QLatin1StringView text, quint64 &high, quint64 &low)
{
    return text.size() == length && detail::readLanes(reinterpret_cast<const uchar *>(text.data()), high, low);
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
