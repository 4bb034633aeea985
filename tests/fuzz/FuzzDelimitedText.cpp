/*
 * Parses the input as delimited text, checks what came back, then pushes the same table through
 * seven conversion rounds. Each round starts with empty attributes and its own copy of the
 * mappings, so no round sees the settings of another. A conversion may drop rows but not add any.
 */
#include <cstdlib>

#include "FuzzInput.h"
#include "document/VLValueType.h"
#include "import/VLTextImportConversion.h"
#include "import/readers/VLDelimitedTextReader.h"

// The bytes of a delimited text file, read against a few target titles, then every column
// converted as each type in turn. Whatever the bytes, every data row is keyed by header fields
// only, and a refusal always says why.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList targets = {QStringLiteral("Authors"), QStringLiteral("Date Read"), QStringLiteral("Price"),
        QStringLiteral("Read"), QStringLiteral("Title")};
    const VLDelimitedTextReader::Outcome outcome
        = VLDelimitedTextReader::read(VLFuzz::bytes(data, size), targets, QStringLiteral("fuzz.txt"));
    if (!outcome.table) {
        if (outcome.message.isEmpty())
            abort();
        return 0;
    }
    VLDelimitedTextReader::Table table = *outcome.table;
    QStringList headers;
    for (const VLDelimitedTextReader::Mapping &mapping : table.keyDicts)
        headers.append(mapping.fromColumn);
    for (const VLDelimitedTextReader::DataRow &row : table.rows) {
        // A row with no field fails here, because the key loop below would pass it without
        // checking anything.
        if (row.isEmpty())
            abort();
        for (auto field = row.cbegin(); field != row.cend(); ++field) {
            if (!headers.contains(field.key()))
                abort();
        }
    }

    const QList<std::pair<VLValueType, bool>> types = {{VLValueType::String, false}, {VLValueType::String, true},
        {VLValueType::Integer, false}, {VLValueType::Float, false}, {VLValueType::Rating, false},
        {VLValueType::Boolean, false}, {VLValueType::Date, false}};
    for (const auto &[type, toMany] : types) {
        VLTextImportConversion::Attributes attributes;
        QList<VLDelimitedTextReader::Mapping> mappings = table.keyDicts;
        for (qsizetype i = 0; i < mappings.size(); ++i) {
            // Numbering by position keeps the targets distinct even if two columns share a header:
            // columns 0 and 1 become "Target 0" and "Target 1", so neither overwrites the other's
            // attribute entry.
            const QString target = QStringLiteral("Target %1").arg(i);
            mappings[i].state = true;
            mappings[i].toColumn = target;
            // Only the to-many string round supplies a semicolon; the other six leave the value an
            // invalid QVariant.
            mappings[i].value = toMany ? QVariant(QStringLiteral(";")) : QVariant();
            attributes.insert(target, VLTransferAttributes::Entry {type, toMany});
        }
        const QList<QVariantMap> dictionaries
            = VLTextImportConversion::displayDictionaries(mappings, table.rows, attributes);
        if (dictionaries.size() > table.rows.size())
            abort();
    }
    return 0;
}
