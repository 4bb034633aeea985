#include "FuzzInput.h"
#include "fetch/catalogues/VLPolishMarcText.h"

#include <cstdlib>

// The record text of a MARC view as the catalogue sent it, and the lines and subfields read from it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<VLPolishMarcText> record = VLPolishMarcText::read(VLFuzz::text(data, size));
    if (!record)
        return 0;
    if (record->text().contains(QLatin1String("\n       ")))
        abort();
    for (const char *marker : {"245 ", "100 1  ", "700 1  ", "260    ", "008    "}) {
        for (const QString &line : record->lines(QLatin1String(marker))) {
            if (line.contains(u'\n'))
                abort();
            for (const QChar code : {u'a', u'b', u'c', u'v'}) {
                const std::optional<QString> subfield = VLPolishMarcText::subfield(line, code);
                if (subfield && subfield->contains(u'|'))
                    abort();
            }
        }
    }
    return 0;
}
