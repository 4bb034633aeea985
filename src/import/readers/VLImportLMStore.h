#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

#include "import/readers/VLImportReading.h"

class VLStoreQuery;

// The store of the LM program, as far as the import reads it: the rows of its items (one table for
// every kind, told apart by their type) and their covers, kept as JPEG bytes in a table of their
// own. Each row of the library's kind is one record.
class VLImportLMStore
{
public:
    // The store inside the LM database folder.
    static QString storePath(const QString &databaseFolder);
    // The store's type of the rows of an item type ("Book", "Music", "Movie"); empty for a kind the
    // program does not catalogue.
    static QString storeType(const QString &itemType);

    // The number of rows of the item type; nothing (and a reason) when the store cannot be read.
    // A kind the program does not catalogue counts 0 and the store is not opened.
    static std::optional<qint64> count(const QString &storePath, const QString &itemType, QString *failure = nullptr);
    // Every row's record and cover, in store order, read in full before anything lands.
    static VLImportReading read(const QString &storePath, const QString &itemType);
};
