#include <QVariant>

#include "FuzzInput.h"
#include "foundation/VLDateFormatter.h"
#include "foundation/VLDatePattern.h"

// The first line is the pattern, the rest the text typed against it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = VLFuzz::text(data, size);
    const qsizetype lineEnd = input.indexOf(u'\n');
    const QString pattern = lineEnd < 0 ? input : input.left(lineEnd);
    const QString typed = lineEnd < 0 ? QString() : input.mid(lineEnd + 1);

    const VLDatePattern datePattern(pattern);
    const QDateTime date = datePattern.dateFromString(typed);
    if (date.isValid())
        datePattern.stringFromDate(date);

    QVariant value;
    VLDateFormatter(pattern).getObjectValue(&value, typed);
    VLDateFormatter().getObjectValue(&value, typed);
    return 0;
}
