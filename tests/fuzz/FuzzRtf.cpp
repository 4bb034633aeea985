#include <cstdlib>

#include "FuzzInput.h"
#include "platform/VLRichTextReader.h"

// Every byte of the document gives at most one character of its text, and a document that begins
// as RTF always gives a text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray rtf = VLFuzz::bytes(data, size);
    const std::optional<QString> text = VLRichTextReader::plainText(rtf);
    if (text && text->size() > rtf.size())
        abort();
    if (!text && rtf.startsWith("{\\rtf"))
        abort();
    return 0;
}
