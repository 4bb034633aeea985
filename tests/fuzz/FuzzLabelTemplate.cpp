#include <cmath>

#include "FuzzInput.h"
#include "platform/VLPropertyList.h"
#include "print/VLLabelTemplate.h"

// A label template read from a property list: none, or one whose grid has at least one label and
// whose count of labels per sheet is exact.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QVariantMap dictionary = VLPropertyList::fromData(VLFuzz::bytes(data, size)).toMap();
    const std::optional<VLLabelTemplate> label = VLLabelTemplate::fromDictionary(dictionary);
    if (!label)
        return 0;
    const qint64 labels = qint64(label->numberOfRows) * label->numberOfColumns;
    if (label->numberOfRows < 1 || label->numberOfColumns < 1 || labels != label->labelsPerSheet()
        || labels != label->page().cellsPerPage())
        abort();
    const VLLabelTemplate::Cell last = VLLabelTemplate::cellAtPosition(labels - 1, label->page().rows,
        label->page().columns, true);
    if (last.row != label->page().rows - 1 || last.column != label->page().columns - 1)
        abort();
    label->pageInPoints();
    return 0;
}
