#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <vector>

#define VELLUMO_FUZZ_HARNESS(name) extern "C" int fuzz##name(const uint8_t *data, size_t size);
#include "FuzzHarnesses.inc"
#undef VELLUMO_FUZZ_HARNESS

namespace {

struct Harness
{
    const char *name;
    int (*entry)(const uint8_t *data, size_t size);
};

#define VELLUMO_FUZZ_HARNESS(name) Harness {#name, fuzz##name},
const Harness harnesses[] = {
#include "FuzzHarnesses.inc"
};
#undef VELLUMO_FUZZ_HARNESS

// Names the harness in test output instead of its bytes.
void PrintTo(const Harness &harness, std::ostream *stream)
{
    *stream << harness.name;
}

class FuzzCorpus : public ::testing::TestWithParam<Harness>
{
};

// Every seed and every input that once failed goes through the harness as the fuzzer gives it.
// A fault shows as a sanitizer report or an abort naming the harness and the file.
TEST_P(FuzzCorpus, ReplaysEveryInput)
{
    int inputs = 0;
    for (const char *kind : {"corpus", "regression"}) {
        const QDir folder(
            QStringLiteral(VELLUMO_FUZZ_DIR "/%1/%2").arg(QLatin1String(kind), QLatin1String(GetParam().name)));
        for (const QString &name : folder.entryList(QDir::Files, QDir::Name)) {
            QFile file(folder.filePath(name));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
            const QByteArray input = file.readAll();
            SCOPED_TRACE(file.fileName().toStdString());
            // A copy of its own, so a read past the end is caught as the fuzzer would catch it.
            const std::vector<uint8_t> bytes(input.begin(), input.end());
            EXPECT_EQ(GetParam().entry(bytes.data(), bytes.size()), 0);
            ++inputs;
        }
    }
    EXPECT_GT(inputs, 0) << "no seed corpus for " << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Harnesses, FuzzCorpus, ::testing::ValuesIn(harnesses),
    [](const ::testing::TestParamInfo<Harness> &info) { return std::string(info.param.name); });

} // namespace
