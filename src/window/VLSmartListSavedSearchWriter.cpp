/*
 * Turns a smart list into a file in three steps: a file name is made from the list's name, a free
 * path is looked up in the folder, and the search text is written there.
 */
#include "window/VLSmartListSavedSearchWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include "model/VLList.h"
#include "model/VLSmartList.h"

const QString VLSmartListSavedSearchWriter::extension = QStringLiteral("savedSearch");

QString VLSmartListSavedSearchWriter::baseNameForListName(const QString &listName)
{
    QString name = listName;
    name.replace(QLatin1Char('/'), QLatin1Char(':'));
    // Slashes are already replaced here, so ".a/b" ends up as "_.a:b".
    if (name.startsWith(QLatin1Char('.')))
        name.prepend(QLatin1Char('_'));
    return name;
}

QString VLSmartListSavedSearchWriter::firstFreePath(const QString &folder, const QString &baseName)
{
    const QDir directory(folder);
    QString path = directory.filePath(baseName + QLatin1Char('.') + extension);
    // With Jazz.savedSearch and Jazz-1.savedSearch present, the loop ends at number 2 and
    // Jazz-2.savedSearch is answered.
    for (int number = 1; QFileInfo::exists(path); ++number)
        path = directory.filePath(QStringLiteral("%1-%2.%3").arg(baseName).arg(number).arg(extension));
    return path;
}

QString VLSmartListSavedSearchWriter::filenameOfSavedSmartFolderFromSmartList(
    const VLSmartList *smartList, const QString &mediaType, const QString &folder)
{
    if (!smartList || folder.isEmpty())
        return {};
    const QString name = baseNameForListName(smartList->value(VLList::nameKey).toString());
    const QByteArray bytes = smartList->spotlightXMLWithMediaType(mediaType).toUtf8();
    const QString path = firstFreePath(folder, name);
    // QSaveFile writes to a temporary file that commit() renames to the path, so a failed write
    // leaves no partial file under that name.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(bytes);
        file.commit();
    }
    return path;
}
