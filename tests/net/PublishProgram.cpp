// Runs a phone scanning server published through Avahi until it is killed or its time is up;
// scripts/publish-check runs it inside a private network. Not installed.
#include <QCoreApplication>
#include <QTextStream>
#include <QTimer>
#include <cstdio>

#include "net/VLWebServer.h"

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString name = arguments.value(1, QStringLiteral("Vellumo Scanning [check]"));
    const int seconds = arguments.value(2, QStringLiteral("30")).toInt();
    VLWebServer server;
    server.handleType(QStringLiteral("_vellumo2scan._tcp."));
    server.handleName(name);
    QString error;
    if (!server.start(&error)) {
        QTextStream(stderr) << error << '\n';
        return 1;
    }
    QTextStream(stdout) << "listening on port " << server.port() << Qt::endl;
    // Read from a file by the script that runs it, while it runs.
    std::fflush(stdout);
    QTimer::singleShot(seconds * 1000, &application, &QCoreApplication::quit);
    const int status = QCoreApplication::exec();
    server.stop();
    return status;
}
