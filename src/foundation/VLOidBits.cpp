#include "foundation/VLOidBits.h"

#include "foundation/VLParallelRuns.h"

#include <array>

namespace {

constexpr qsizetype uuidLength = 36;
// How many texts ahead the loops over many ask for them: they lie all over memory.
constexpr std::size_t ahead = 16;
// Below this many texts a run is not worth a thread.
constexpr std::size_t textsPerRun = 20000;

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

} // namespace

namespace {

template <class Text> VLOidBits bitsOf(Text text)
{
    // xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx
    const auto isDash = [&text](qsizetype position) { return text[position].unicode() == u'-'; };
    if (text.size() != uuidLength || !isDash(8) || !isDash(13) || !isDash(18) || !isDash(23))
        return {};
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
        return {};
    return {first, second, true};
}

} // namespace

VLOidBits VLOidBits::of(QStringView text)
{
    return bitsOf(text);
}

VLOidBits VLOidBits::of(QLatin1StringView text)
{
    return bitsOf(text);
}

namespace {

// The texts are only read, each thread a run of them.
template <class Texts> std::vector<VLOidBits> bitsOfEach(const Texts &texts)
{
    std::vector<VLOidBits> result(std::size_t(texts.size()));
    VLParallelRuns::run(result.size(), VLParallelRuns::runsFor(result.size(), textsPerRun),
        [&](std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t index = begin; index < end; ++index) {
                if (index + ahead < end)
                    __builtin_prefetch(QStringView(texts[index + ahead]).utf16());
                result[index] = VLOidBits::of(texts[index]);
            }
        });
    return result;
}

} // namespace

std::vector<VLOidBits> VLOidBits::ofEach(const std::vector<QStringView> &texts)
{
    return bitsOfEach(texts);
}

std::vector<VLOidBits> VLOidBits::ofEach(const QStringList &texts)
{
    return bitsOfEach(texts);
}
