#include <QSet>
#include <cstdlib>

#include "FuzzInput.h"
#include "batch/VLComicSeriesReader.h"

// A comic series page as a database serves it, read for both databases: every code found is the
// database's letter followed by digits only, and none is found twice.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString page = VLComicSeriesReader::pageText(VLFuzz::bytes(data, size));
    for (const auto &[type, letter] : {std::pair {VLComicSeriesReader::gcdnSeriesType, u'g'},
             std::pair {VLComicSeriesReader::cbdbnSeriesType, u'c'}}) {
        const QStringList codes = VLComicSeriesReader::codesFromPage(page, type);
        if (QSet<QString>(codes.cbegin(), codes.cend()).size() != codes.size())
            abort();
        for (const QString &code : codes) {
            if (code.isEmpty() || code.at(0) != letter)
                abort();
            for (qsizetype index = 1; index < code.size(); ++index) {
                if (!code.at(index).isDigit())
                    abort();
            }
        }
    }
    return 0;
}
