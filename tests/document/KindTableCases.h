#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "LibraryFixture.h"
#include "document/VLAlbumDocument.h"
#include "document/VLBookDocument.h"
#include "document/VLComicDocument.h"
#include "document/VLDocumentKind.h"
#include "document/VLMovieDocument.h"
#include "model/VLItem.h"

// The four kinds as the table tests walk them: a document of the kind, and a real item of the
// kind's entity to look keys up on.
namespace VLKindTableTest {

struct Kind
{
    const char *name;
    const VLDocumentKind &kind;
    std::function<std::unique_ptr<VLDocument>()> make;
};

template <class Document> std::function<std::unique_ptr<VLDocument>()> maker()
{
    return [] { return std::make_unique<Document>(); };
}

inline const std::array<Kind, 4> &kinds()
{
    static const std::array<Kind, 4> all = {{
        {"book", VLDocumentKind::book(), maker<VLBookDocument>()},
        {"album", VLDocumentKind::album(), maker<VLAlbumDocument>()},
        {"movie", VLDocumentKind::movie(), maker<VLMovieDocument>()},
        {"comic", VLDocumentKind::comic(), maker<VLComicDocument>()},
    }};
    return all;
}

// Whether the item answers the key through its value lookup: its class's key table or its
// entity's attributes and relationships. A key path is looked up by its first key.
inline bool resolves(const VLItem &item, const QString &keyPath)
{
    const QString key = keyPath.section(u'.', 0, 0);
    const VLEntityDescription *entity = item.entity();
    return item.keyTable().find(key) || entity->attribute(key) || entity->relationship(key) || entity->inverse(key);
}

} // namespace VLKindTableTest
