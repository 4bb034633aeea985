#pragma once

#include <QString>
#include <optional>

// What the fetch-progress grid asks the library it shows a look-up for: the kind's own word for an
// attribute key ("datePublished" is "dateReleased" in a music library), under which the attribute's
// label is found. The default does not answer, and an attribute without an answer gets no row.
class VLFetchGridViewDelegate
{
public:
    virtual ~VLFetchGridViewDelegate() = default;

    virtual std::optional<QString> displayAttributeKeyForKey(const QString &key)
    {
        Q_UNUSED(key);
        return std::nullopt;
    }
};
