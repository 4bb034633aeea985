/*
 * Reads an archived loan into a dictionary under today's attribute keys, from which the book's
 * reader takes the values over.
 */
#include "import/readers/VLOLDLendingContext.h"

#include <QVariantMap>

#include "import/readers/VLKeyedUnarchiver.h"
#include "model/VLAttributeKeys.h"

QVariant VLOLDLendingContext::initWithCoder(VLKeyedUnarchiver &coder)
{
    if (!coder.shouldUnarchiveFully())
        return QVariant::fromValue(VLKeyedArchivePlaceholder {QStringLiteral("VLLendingContext")});
    QVariantMap loan;
    // Leaves out what is invalid: a loan without a due date has no such key, and one with no
    // values is an empty dictionary.
    const auto take = [&loan](const QString &key, const QVariant &value) {
        if (value.isValid())
            loan.insert(key, value);
    };
    take(VLAttributeKey::lentToName, coder.decodeTextForKey(QStringLiteral("VLLendingName")));
    take(VLAttributeKey::lentToEmail, coder.decodeTextForKey(QStringLiteral("VLLendingEmail")));
    take(VLAttributeKey::dateLent, coder.decodeDateForKey(QStringLiteral("VLLendingDateLent")));
    take(VLAttributeKey::dateDue, coder.decodeDateForKey(QStringLiteral("VLLendingDateDue")));
    return loan;
}
