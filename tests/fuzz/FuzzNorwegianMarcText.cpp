/*
 * Reads the input as text into a table of fields grouped by tag, then walks the table and aborts
 * at the first field of the wrong shape. Text that gives no table ends the run without a check.
 */
#include "FuzzInput.h"
#include "fetch/catalogues/VLNorwegianMarcText.h"

#include <cstdlib>

// The Norwegian catalogue's MARC text over an answer page as the catalogue sent it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = VLFuzz::text(data, size);
    const std::optional<VLMarcFieldTable> table = VLNorwegianMarcText::read(text);
    if (!table)
        return 0;
    for (const QString &tag : table->keys()) {
        if (tag.size() != 3)
            abort();
        for (const VLMarcFieldTable::Field &field : table->fields(tag)) {
            // Indicators sit in the same map as the subfields, so they are told apart by key and
            // left out of this count; a map with indicators alone still aborts.
            qsizetype subfields = 0;
            for (auto entry = field.cbegin(); entry != field.cend(); ++entry) {
                if (entry.key() == VLNorwegianMarcText::firstIndicatorKey
                    || entry.key() == VLNorwegianMarcText::secondIndicatorKey) {
                    if (entry.value().size() != 1)
                        abort();
                } else if (entry.key().size() != 1 || entry.value().isEmpty()) {
                    abort();
                } else {
                    ++subfields;
                }
            }
            // A line without subfields leaves no field.
            if (subfields == 0)
                abort();
        }
    }
    return 0;
}
