#include <QFile>
#include <QTemporaryDir>

#include "FuzzInput.h"
#include "model/VLLibraryModel.h"
#include "model/VLManagedObjectContext.h"
#include "platform/store/VLEntityDescription.h"
#include "platform/store/VLFetchRequest.h"
#include "platform/store/VLStoredObject.h"

// The input is a library's store file: opened as a library, every object of every entity fetched
// (which runs each class's awakeFromFetch) and every attribute read.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("data.sql"));
    QFile::remove(path);
    QFile::remove(path + QLatin1String("-journal"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(VLFuzz::bytes(data, size)) != qint64(size))
        abort();
    file.close();

    VLManagedObjectContext context(VLLibraryModel::objectModel());
    if (!context.openStore(path))
        return 0;
    for (const VLEntityDescription *entity : VLLibraryModel::objectModel().entities()) {
        for (const VLStoredObject *object : context.fetch({entity->name()})) {
            for (const auto &attribute : entity->attributes())
                object->value(attribute.name);
        }
    }
    return 0;
}
