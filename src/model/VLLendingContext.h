#pragma once

#include <QDateTime>
#include <QString>

#include "platform/store/VLStoredObject.h"

class VLObjectContext;

// The stored record of a loan: who has the item and when it is due back. The borrower's name is
// also kept, in memory, last name first, for sorting and showing.
class VLLendingContext : public VLStoredObject
{
public:
    static const QString nameKey;
    static const QString emailKey;
    static const QString dateLentKey;
    static const QString dateDueKey;

    QString name() const;
    QString email() const;
    QDateTime dateLent() const;
    QDateTime dateDue() const;
    // A null text when there is none.
    QString nameLastNameFirst() const { return m_nameLastNameFirst; }

    void setName(const QString &name);
    void setEmail(const QString &email);
    void setDateLent(const QDateTime &date);
    void setDateDue(const QDateTime &date);
    void setNameLastNameFirst(const QString &name) { m_nameLastNameFirst = name; }

    // Recomputes nameLastNameFirst() from name(): "Mary Ann Smith" becomes "Smith, Mary Ann".
    void updateName();

    // A copy of the loan in another (or the same) context.
    VLLendingContext *clone(VLObjectContext *context) const;

    void awakeFromFetch() override;

    // The last-name-first form of a name as entered: the text after its last space (not a line
    // break), ", ", and the text before; names shorter than 3 characters and names without a
    // space are kept as they are.
    static QString lastNameFirst(const QString &name);

private:
    QString m_nameLastNameFirst;
};
