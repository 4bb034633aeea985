#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

#include "document/VLQuizQuestionTemplate.h"

class VLDocument;

// What a quiz knows of one chosen item: its oid, its title and, per attribute the templates ask
// about, the values that can be answers. A list of names keeps its elements in stored order; a year
// is its decimal text as the one element. An attribute the item does not hold has no entry.
struct VLQuizItem
{
    QString oid;
    QString title;
    // A few attributes at most: a short list costs less to fill than a hash per item.
    QList<std::pair<QString, QStringList>> values;

    QStringList valuesFor(const QString &key) const;
    bool holdsValues(const QString &key) const;
    void setValues(const QString &key, const QStringList &list);

    // The chosen items, read once for a game: each item's title and the templates' attributes, in
    // the order of the oids; an oid without an item of the library is left out.
    static QList<VLQuizItem> read(
        const VLDocument &document, const QStringList &oids, const QList<VLQuizQuestionTemplate> &templates);
};
