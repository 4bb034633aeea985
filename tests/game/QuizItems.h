#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "document/VLDocumentKind.h"
#include "document/VLQuizQuestionTemplate.h"
#include "game/VLQuizItem.h"
#include "model/VLAttributeKeys.h"

// Chosen books as the quiz reads them, made by hand for the question tests.
namespace QuizItems {

// The book templates' places: forward and reverse authors and subjects, forward and reverse years.
enum BookTemplate { ForwardAuthors = 0, ForwardSubjects, ReverseAuthors, ReverseSubjects, ForwardYear, ReverseYear };

inline const QList<VLQuizQuestionTemplate> &bookTemplates()
{
    return VLQuizQuestionTemplate::forKind(&VLDocumentKind::book());
}

inline VLQuizItem book(
    const QString &oid, const QString &title, const QStringList &authors = {}, std::optional<int> year = std::nullopt)
{
    VLQuizItem item {oid, title, {}};
    if (!authors.isEmpty())
        item.setValues(VLAttributeKey::authors, authors);
    if (year)
        item.setValues(VLAttributeKey::originalYear, {QString::number(*year)});
    return item;
}

// Books "b0" ... titled "Book 0" ..., the n-th written by the n-th list of authors.
inline QList<VLQuizItem> booksBy(const QList<QStringList> &authors)
{
    QList<VLQuizItem> items;
    for (int index = 0; index < authors.size(); ++index)
        items << book(QStringLiteral("b%1").arg(index), QStringLiteral("Book %1").arg(index), authors.at(index));
    return items;
}

} // namespace QuizItems
