/*
 * Holds the MIME declarations, the desktop entry and VLDocumentKind to one another, so that an
 * extension or type changed in one place fails until the others follow. Two small readers turn the
 * data files into maps. External programs, run through runTool, answer what the maps cannot:
 * whether the entry is valid, and which type a file name leads to. A test whose tool is not
 * installed is skipped.
 */
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "document/VLDocumentKind.h"

namespace {

// The build has to define the macro as a string literal, so the folder is fixed at compile time.
const QString dataFolder = QStringLiteral(VELLUMO_DATA_DIR);

// The types the MIME file declares, each with its globs.
QMap<QString, QStringList> declaredTypes()
{
    QFile file(dataFolder + QStringLiteral("/vellumo.xml"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader reader(&file);
    QMap<QString, QStringList> types;
    // Carries the type name from a mime-type element to the globs that follow it. A type without a
    // glob never enters the map.
    QString current;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (reader.name() == QLatin1String("mime-type"))
            current = reader.attributes().value(QStringLiteral("type")).toString();
        else if (reader.name() == QLatin1String("glob"))
            types[current].append(reader.attributes().value(QStringLiteral("pattern")).toString());
    }
    // atEnd() is also true after a parse error, so without this check a broken file would pass for
    // a short one.
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    return types;
}

// The keys of the desktop entry's one group.
QMap<QString, QString> desktopEntry()
{
    QFile file(dataFolder + QStringLiteral("/vellumo.desktop"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QMap<QString, QString> keys;
    for (const QByteArray &line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        // Skips lines without an equals sign, where the index is -1, such as the group header and
        // blank lines. Splitting at the first sign leaves any later one in the value:
        // "Exec=vellumo %F" gives the key Exec and the value "vellumo %F".
        if (equals > 0)
            keys.insert(QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1)));
    }
    return keys;
}

// Returns standard output and standard error as one text, so that callers can show it on failure.
// A crash is reported as exit code -1, which fails a comparison with 0.
QString runTool(
    const QString &tool, const QStringList &arguments, const QProcessEnvironment &environment, int *exitCode)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(tool, arguments);
    // False when the tool cannot be started as well as when it still runs after 60 seconds.
    EXPECT_TRUE(process.waitForFinished(60000)) << tool.toStdString();
    *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return QString::fromUtf8(process.readAll());
}

TEST(DesktopEntry, IsValidAndOpensEveryTypeWeDeclare)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (tool.isEmpty())
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) is not installed";
    const QString entry = dataFolder + QStringLiteral("/vellumo.desktop");
    int exitCode = 0;
    const QString output = runTool(tool, {entry}, QProcessEnvironment::systemEnvironment(), &exitCode);
    EXPECT_EQ(exitCode, 0) << output.toStdString();
    // The output must be empty too, so a warning that leaves the exit code at 0 still fails.
    EXPECT_TRUE(output.trimmed().isEmpty()) << output.toStdString();

    const QMap<QString, QString> keys = desktopEntry();
    EXPECT_EQ(keys.value(QStringLiteral("Exec")), QStringLiteral("vellumo %F"));
    EXPECT_EQ(keys.value(QStringLiteral("Icon")), QStringLiteral("vellumo"));
    EXPECT_EQ(keys.value(QStringLiteral("Categories")), QStringLiteral("Office;Database;"));
    // The value is a list closed by a semicolon, which would otherwise give an empty last part.
    QStringList opened = keys.value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QStringList declared = declaredTypes().keys();
    // Order in the entry is free, so both lists are sorted. Duplicates stay, so a type listed
    // twice fails the comparison.
    opened.sort();
    declared.sort();
    EXPECT_EQ(opened, declared);
}

TEST(DesktopEntry, TypesNameEveryPackageAndRecordExtension)
{
    const QMap<QString, QStringList> types = declaredTypes();
    const QStringList words {
        QStringLiteral("book"), QStringLiteral("music"), QStringLiteral("movie"), QStringLiteral("comic")};
    // The words are paired with the kinds by position, so their order has to follow
    // VLDocumentKind::all(). Equal sizes also keep at(index) in range.
    ASSERT_EQ(VLDocumentKind::all().size(), words.size());
    for (int index = 0; index < words.size(); ++index) {
        const VLDocumentKind &kind = *VLDocumentKind::all().at(index);
        const QString prefix = QStringLiteral("application/x-vellumo-") + words.at(index);
        // Compares the whole list, so the type must have this one glob and no other.
        EXPECT_EQ(types.value(prefix + QStringLiteral("-library")),
            QStringList {QStringLiteral("*.") + kind.packageExtension})
            << words.at(index).toStdString();
        EXPECT_EQ(types.value(prefix + QStringLiteral("-record")),
            QStringList {QStringLiteral("*.") + kind.spotlightFileExtension})
            << words.at(index).toStdString();
    }
    // Four kinds with a library and a record type each make 8; a further declared type would fail
    // here.
    EXPECT_EQ(types.size(), 8);
}

// Builds a MIME database of its own in a temporary folder and asks the probe program for the
// types, so the result does not depend on what is installed for the current user.
TEST(DesktopEntry, TheDesktopKnowsARecordByItsExtensionAsWritten)
{
    const QString updater = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (updater.isEmpty())
        GTEST_SKIP() << "update-mime-database (shared-mime-info) is not installed";
    QTemporaryDir data;
    // update-mime-database is given the mime folder and reads its sources from the packages folder
    // inside it.
    const QString packages = data.filePath(QStringLiteral("mime/packages"));
    ASSERT_TRUE(QDir().mkpath(packages));
    ASSERT_TRUE(QFile::copy(dataFolder + QStringLiteral("/vellumo.xml"), packages + QStringLiteral("/vellumo.xml")));
    int exitCode = 0;
    QString output = runTool(
        updater, {data.filePath(QStringLiteral("mime"))}, QProcessEnvironment::systemEnvironment(), &exitCode);
    ASSERT_EQ(exitCode, 0) << output.toStdString();

    // All three files get the same content, so only their names can lead to different types.
    const QByteArray record = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<book>\n</book>\n";
    QStringList files;
    for (const QString name : {"Emma.vlbook", "Live.vlmusic", "EMMA.VLBOOK"}) {
        files.append(data.filePath(name));
        QFile file(files.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(record);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The new database takes the place of the user's own and comes first in the search path;
    // /usr/share stays behind it for the system's general types.
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.path());
    environment.insert(QStringLiteral("XDG_DATA_DIRS"), data.path() + QStringLiteral(":/usr/share"));
    output = runTool(QStringLiteral(VELLUMO_MIME_TYPE_PROBE), files, environment, &exitCode);
    ASSERT_EQ(exitCode, 0) << output.toStdString();
    const QStringList found = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The probe has to print one line per file, in the order of the arguments, as the lookups by
    // position rely on it.
    ASSERT_EQ(found.size(), 3) << output.toStdString();
    EXPECT_EQ(found.at(0), QStringLiteral("application/x-vellumo-book-record"));
    EXPECT_EQ(found.at(1), QStringLiteral("application/x-vellumo-music-record"));
    // EMMA.VLBOOK differs from the first name only in case, yet must not get a Vellumo type: the
    // extension counts only in lower case.
    EXPECT_FALSE(found.at(2).startsWith(QStringLiteral("application/x-vellumo"))) << found.at(2).toStdString();
}

} // namespace
