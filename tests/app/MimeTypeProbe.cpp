// Prints the MIME type of each file named on the command line, one a line, as the desktop's own
// database (under XDG_DATA_HOME and XDG_DATA_DIRS) finds it. The tests run it with a database of
// their own, which a running program would not read again.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QMimeDatabase database;
    const QStringList files = QCoreApplication::arguments().mid(1);
    for (const QString &file : files)
        std::printf("%s\n", qPrintable(database.mimeTypeForFile(file).name()));
    return 0;
}
