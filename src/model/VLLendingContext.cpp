/*
 * Reads and writes a loan's texts and dates as stored values under four fixed keys, and derives
 * from the name a second form, last name first, that is held in memory only. The getters and
 * setters pass straight through to the stored values. updateName() refreshes the derived form; it
 * runs after a fetch and in clone(), while setName() leaves it alone, so a caller that changes the
 * name calls updateName() afterwards.
 */
#include "model/VLLendingContext.h"

#include "platform/store/VLObjectContext.h"

const QString VLLendingContext::nameKey = QStringLiteral("name");
const QString VLLendingContext::emailKey = QStringLiteral("email");
const QString VLLendingContext::dateLentKey = QStringLiteral("dateLent");
const QString VLLendingContext::dateDueKey = QStringLiteral("dateDue");

namespace {

QVariant textValue(const QString &text)
{
    // Only a null text is stored as nothing; an empty one that is not null stays an empty text.
    return text.isNull() ? QVariant() : QVariant(text);
}

QVariant dateValue(const QDateTime &date)
{
    return date.isValid() ? QVariant(date) : QVariant();
}

// Spaces of every kind and tabs separate the parts of a name; line breaks do not.
bool separatesNameParts(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

} // namespace

QString VLLendingContext::name() const
{
    return storedValue(nameKey).toString();
}

QString VLLendingContext::email() const
{
    return storedValue(emailKey).toString();
}

QDateTime VLLendingContext::dateLent() const
{
    return storedValue(dateLentKey).toDateTime();
}

QDateTime VLLendingContext::dateDue() const
{
    return storedValue(dateDueKey).toDateTime();
}

void VLLendingContext::setName(const QString &name)
{
    setStoredValue(nameKey, textValue(name));
}

void VLLendingContext::setEmail(const QString &email)
{
    setStoredValue(emailKey, textValue(email));
}

void VLLendingContext::setDateLent(const QDateTime &date)
{
    setStoredValue(dateLentKey, dateValue(date));
}

void VLLendingContext::setDateDue(const QDateTime &date)
{
    setStoredValue(dateDueKey, dateValue(date));
}

void VLLendingContext::updateName()
{
    m_nameLastNameFirst = lastNameFirst(name());
}

QString VLLendingContext::lastNameFirst(const QString &name)
{
    if (name.size() < 3)
        return name;
    qsizetype index = name.size() - 1;
    while (index >= 0 && !separatesNameParts(name.at(index)))
        --index;
    if (index < 0)
        return name;
    // Made in one piece: every role record of a library being opened comes here.
    QString inverted;
    // One separator goes and two characters come in, so one more is needed: "Mary Ann Smith" has
    // 14 characters, its last separator at index 8, and gives 5 + 2 + 8 = 15.
    inverted.reserve(name.size() + 1);
    inverted.append(QStringView(name).mid(index + 1))
        .append(QLatin1StringView(", "))
        .append(QStringView(name).left(index));
    return inverted;
}

VLLendingContext *VLLendingContext::clone(VLObjectContext *target) const
{
    if (!target)
        return nullptr;
    auto *copy = target->insertNewObject<VLLendingContext>(entityName());
    if (!copy)
        return nullptr;
    for (const QString &key : {nameKey, emailKey, dateLentKey, dateDueKey})
        copy->setStoredValue(key, storedValue(key));
    // The inverted name is not among the stored values copied above, so the copy works out its
    // own.
    copy->updateName();
    return copy;
}

void VLLendingContext::awakeFromFetch()
{
    VLStoredObject::awakeFromFetch();
    updateName();
}
