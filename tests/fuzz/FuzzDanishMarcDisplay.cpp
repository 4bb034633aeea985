#include "FuzzInput.h"
#include "fetch/catalogues/VLDanishMarcDisplay.h"

#include <cstdlib>

// The Danish catalogue's MARC display over a page as the catalogue sent it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = VLFuzz::text(data, size);
    const std::optional<VLMarcFieldTable> table = VLDanishMarcDisplay::read(text);
    if (!table)
        return 0;
    for (const QString &key : table->keys()) {
        const QList<VLMarcFieldTable::Field> fields = table->fields(key);
        if (fields.isEmpty())
            abort();
        for (const VLMarcFieldTable::Field &field : fields) {
            // A row is its whole value, or subfields of one-character codes with some text.
            if (field.isEmpty() || (field.size() == 1 && field.contains(VLDanishMarcDisplay::indicatorKey)))
                continue;
            for (auto subfield = field.cbegin(); subfield != field.cend(); ++subfield) {
                if (subfield.key().size() != 1 || subfield.value().isEmpty())
                    abort();
            }
        }
    }
    return 0;
}
