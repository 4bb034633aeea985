/*
 * Answers where other programs' data is looked for, from a shipped table of sources and from
 * overrides for the folders. Lookups in the table go from map to map, so an unknown source, kind
 * or key ends as an empty map or text. The folder functions ask overridden() first and otherwise
 * build their paths from the user's standard locations.
 */
#include "import/VLImportSourceLocations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

#include "platform/VLBundle.h"
#include "platform/VLUserDefaults.h"

const QString VLImportSourceLocations::userDefaultsKey = QStringLiteral("Import Folders Key");
const char VLImportSourceLocations::environmentVariable[] = "VELLUMO_IMPORT_FOLDERS";

namespace {

const QString dataFoldersKey = QStringLiteral("dataFolders");
const QString preferencesFolderKey = QStringLiteral("preferencesFolder");

const QVariantMap &shippedTable()
{
    // Loaded on the first call and kept until the program ends.
    static const QVariantMap table = VLBundle::jsonForResource(QStringLiteral("importSources")).toMap();
    return table;
}

// Read anew on each call, so a changed variable or file counts from the next lookup. A file that
// cannot be opened gives a warning and an empty layer; one that is not valid JSON gives an empty
// layer without a warning.
QVariantMap environmentLayer()
{
    const QString path = qEnvironmentVariable(VLImportSourceLocations::environmentVariable);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning(
            "VLImportSourceLocations: cannot read the file named by %s", VLImportSourceLocations::environmentVariable);
        return {};
    }
    return QJsonDocument::fromJson(file.readAll()).toVariant().toMap();
}

// The first layer that names the key, the environment's before the setting's.
QVariant overridden(const QString &key)
{
    // Each key is settled by itself: a file that names only the data folders leaves the
    // preferences folder to the user setting.
    for (const QVariantMap &layer : {environmentLayer(),
             VLUserDefaults::standardUserDefaults().dictionaryForKey(VLImportSourceLocations::userDefaultsKey)}) {
        if (layer.contains(key))
            return layer.value(key);
    }
    return {};
}

QString libraryFolder(const QString &name)
{
    return QDir::homePath() + QStringLiteral("/Library/") + name;
}

} // namespace

QVariantMap VLImportSourceLocations::source(const QString &name)
{
    return shippedTable().value(name).toMap();
}

QString VLImportSourceLocations::value(const QString &source, const QString &key)
{
    return VLImportSourceLocations::source(source).value(key).toString();
}

QVariantMap VLImportSourceLocations::kind(const QString &source, const QString &itemType)
{
    return VLImportSourceLocations::source(source).value(QStringLiteral("kinds")).toMap().value(itemType).toMap();
}

QStringList VLImportSourceLocations::dataFolders()
{
    const QVariant override = overridden(dataFoldersKey);
    // Being named is what counts, not having content: an empty list replaces the usual folders
    // too, and leaves nothing to search.
    if (override.isValid())
        return override.toStringList();
    QStringList folders;
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (!data.isEmpty())
        folders.append(data);
    const QString copied = libraryFolder(QStringLiteral("Application Support"));
    if (QFileInfo(copied).isDir())
        folders.append(copied);
    return folders;
}

QString VLImportSourceLocations::preferencesFolder()
{
    const QVariant override = overridden(preferencesFolderKey);
    return override.isValid() ? override.toString() : libraryFolder(QStringLiteral("Preferences"));
}

QString VLImportSourceLocations::findFolder(const QString &folderName)
{
    // An empty name would lead to the searched folder itself, which would then pass for a match.
    if (folderName.isEmpty())
        return {};
    for (const QString &folder : dataFolders()) {
        const QString path = QDir(folder).filePath(folderName);
        if (QFileInfo(path).isDir())
            return path;
    }
    return {};
}
