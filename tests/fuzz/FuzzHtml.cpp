#include "FuzzInput.h"
#include "foundation/StringCategory.h"
#include "foundation/VLHTMLFlattener.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = VLFuzz::text(data, size);
    VLHTMLFlattener().convertEntitiesInString(text);
    VLCategory::decodeHTML(text);
    VLCategory::flattenHTML(text);
    VLCategory::quickFlattenHTML(text);
    VLCategory::convertHTMLToRegularText(text);
    return 0;
}
