#pragma once

#include <QString>

#include "model/VLManagedObject.h"

// A name shared by every item of a library that uses it: one keyword, author, subject, track
// title, artist, director, actor, story or character. Items refer to it by its oid; one record
// stands for one name.
class VLNamedEntity : public VLManagedObject
{
public:
    static const QString nameKey;

    QString name() const;
    void setName(const QString &name);
};
