/*
 * Sends the input through the entity, flattening and plain text functions, checking only that
 * length-limited plain text agrees with the full flattening.
 */
#include "FuzzInput.h"
#include "foundation/StringCategory.h"
#include "foundation/VLHTMLFlattener.h"
#include "foundation/VLHTMLPlainText.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = VLFuzz::text(data, size);
    VLHTMLFlattener().convertEntitiesInString(text);
    VLCategory::decodeHTML(text);
    const QString plain = VLCategory::flattenHTML(text);
    // Text cut to a length is the beginning of the whole text.
    const qsizetype length = plain.size() / 2;
    const QString cut = VLHTMLPlainText::plainText(text, length);
    // The cut may fall one character short: for 10 plain characters the length is 5, so 4 passes
    // and 3 aborts.
    if (!plain.startsWith(cut) || cut.size() + 1 < length)
        abort();
    VLHTMLPlainText::plainText(text, length, VLHTMLPlainText::References::AsWritten);
    VLCategory::quickFlattenHTML(text);
    VLCategory::convertHTMLToRegularText(text);
    return 0;
}
