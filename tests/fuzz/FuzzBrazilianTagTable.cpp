#include "FuzzInput.h"
#include "fetch/catalogues/VLBrazilianTagTable.h"
#include "foundation/StringCategory.h"

#include <cstdlib>

// The tag table of a MARC tag display as the catalogue sent it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString page = VLFuzz::text(data, size);
    const std::optional<VLBrazilianTagTable::Table> table = VLBrazilianTagTable::read(page);
    if (table.has_value() != VLCategory::containsNonWhitespace(page))
        abort();
    if (!table)
        return 0;
    for (const QList<VLBrazilianTagTable::Field> &fields : *table) {
        for (const VLBrazilianTagTable::Field &field : fields) {
            if (field.isEmpty())
                abort();
            // Either the whole text of a control field or subfields of one-character codes.
            if (field.contains(VLBrazilianTagTable::wholeTextKey) ? field.size() != 1
                                                                  : field.keys().join(QString()).size() != field.size())
                abort();
        }
    }
    // Kept indicators add to each field with subfields and change nothing else.
    const std::optional<VLBrazilianTagTable::Table> kept
        = VLBrazilianTagTable::read(page, VLBrazilianTagTable::Indicators::Kept);
    if (!kept || kept->size() != table->size())
        abort();
    for (auto fields = kept->cbegin(); fields != kept->cend(); ++fields) {
        const QList<VLBrazilianTagTable::Field> &dropped = table->value(fields.key());
        if (fields->size() != dropped.size())
            abort();
        for (qsizetype index = 0; index < dropped.size(); ++index) {
            VLBrazilianTagTable::Field field = fields->at(index);
            if (field.contains(VLBrazilianTagTable::wholeTextKey) == field.contains(VLBrazilianTagTable::indicatorsKey))
                abort();
            field.remove(VLBrazilianTagTable::indicatorsKey);
            if (field != dropped.at(index))
                abort();
        }
    }
    return 0;
}
