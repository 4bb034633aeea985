#include "foundation/VLOidBits.h"

#include "foundation/VLParallelRuns.h"
#include "platform/VLUuidText.h"

namespace {

// How many texts ahead the loops over many ask for them: they lie all over memory.
constexpr std::size_t ahead = 16;
// Below this many texts a run is not worth a thread.
constexpr std::size_t textsPerRun = 20000;

template <class Text> VLOidBits bitsOf(Text text)
{
    VLOidBits bits;
    bits.isUuid = VLUuidText::read(text, bits.high, bits.low);
    return bits;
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
