#include <QVariant>

#include "FuzzInput.h"
#include "foundation/VLDateFormatter.h"
#include "foundation/VLDatePattern.h"
#include "foundation/VLNumberFormatter.h"
#include "model/VLLibraryDefaults.h"

// The first line is the pattern, the rest the text typed against it: a date under a date pattern,
// a price under a number format or in the currency whose code the first line names, as the item
// editor's fields read what the user types.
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

    VLNumberFormatter numberFormat;
    if (numberFormat.setFormat(pattern)) {
        if (const std::optional<double> number = numberFormat.numberFromString(typed))
            numberFormat.stringFromNumber(*number);
    }
    if (const VLNumberFormatter *currency = VLLibraryDefaults::formatterForLocale(pattern)) {
        if (const std::optional<double> price = currency->numberFromString(typed))
            currency->stringFromNumber(*price);
    }
    return 0;
}
