#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QVariantMap>
#include <gtest/gtest.h>

#include "platform/VLBundle.h"

namespace {

// The strings tables the program's sources name: every table given to VLLocalizedString as a
// literal, and every constant whose name ends in "table" or "Table" set to a literal (the code
// names its tables that way: `const QString stringsTable = QStringLiteral("MainMenu");`).
QSet<QString> tableNamesInSources()
{
    static const QRegularExpression literalTable(
        QStringLiteral(R"re(VLLocalizedString\([^;]*?,\s*QStringLiteral\("([A-Za-z]+)"\)\s*\))re"));
    static const QRegularExpression namedTable(
        QStringLiteral(R"re(\b\w*[Tt]able\s*=\s*QStringLiteral\("([A-Za-z]+)"\))re"));
    QSet<QString> names;
    QDirIterator sources(QStringLiteral(VELLUMO_SOURCE_DIR), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
        QDir::Files, QDirIterator::Subdirectories);
    while (sources.hasNext()) {
        QFile file(sources.next());
        if (!file.open(QIODevice::ReadOnly))
            ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        for (const QRegularExpression *pattern : {&literalTable, &namedTable}) {
            for (auto match = pattern->globalMatch(text); match.hasNext();)
                names.insert(match.next().captured(1));
        }
    }
    return names;
}

TEST(StringsTables, EveryTableTheSourcesNameIsShipped)
{
    const QSet<QString> names = tableNamesInSources();
    // The scan sees the tables named in each of the two ways, so an empty scan cannot pass.
    for (const char *known : {"MainMenu", "ConfigExport", "MultiEdit", "Print", "ConfigImport", "Options"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(known))) << known;
    for (const QString &name : names) {
        const QVariantMap table = VLBundle::jsonForResource(QStringLiteral("strings/") + name).toMap();
        EXPECT_FALSE(table.isEmpty()) << "resources/strings/" << name.toStdString() << ".json";
    }
}

TEST(StringsTables, TheEditorsTablesOfEveryKindAreShipped)
{
    // The item editors name their table after the kind ("Edit" and the item type).
    for (const char *kind : {"Book", "Album", "Movie", "Comic"}) {
        const QString name = QStringLiteral("strings/Edit") + QString::fromLatin1(kind);
        EXPECT_FALSE(VLBundle::jsonForResource(name).toMap().isEmpty()) << kind;
    }
}

} // namespace
