#include "TestSupport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QImage>
#include <QNetworkProxyFactory>
#include <QSettings>
#include <QStandardPaths>
#include <QVariantMap>
#include <gtest/gtest.h>

#include "platform/VLUserDefaults.h"

namespace VLTest {

namespace {
QTemporaryDir &runFolder()
{
    static QTemporaryDir folder;
    return folder;
}
class LoopbackOnlyProxyFactory : public QNetworkProxyFactory
{
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override
    {
        const QString host = query.peerHostName();
        if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 || QHostAddress(host).isLoopback())
            return {QNetworkProxy(QNetworkProxy::NoProxy)};
        // The discard port: nothing answers there, so the connection is refused at once.
        return {QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), 9)};
    }
};
} // namespace

void keepRequestsOnThisMachine()
{
    QNetworkProxyFactory::setApplicationProxyFactory(new LoopbackOnlyProxyFactory);
}

void isolateUserFiles()
{
    const QString home = runFolder().path();
    QStandardPaths::setTestModeEnabled(true);
    const QString runtime = home + QStringLiteral("/runtime");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
    VLUserDefaults::setStandardFolder(home + QStringLiteral("/defaults"));
    // Qt's own settings (a file dialog's history among them) stay with this run too: test mode
    // alone shares one folder among every test program, so a folder one test's dialog visited
    // would be looked into by the next one's.
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, home + QStringLiteral("/settings"));
}

QString isolatedHome()
{
    return runFolder().path();
}

QString fixturePath(const QString &relativePath)
{
    return QStringLiteral(VELLUMO_FIXTURES_DIR "/") + relativePath;
}

QByteArray fixtureData(const QString &relativePath)
{
    QFile file(fixturePath(relativePath));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read fixture " << relativePath.toStdString();
        return {};
    }
    return file.readAll();
}

QVariantList authorsNamed(std::initializer_list<const char *> names)
{
    QVariantList roles;
    for (const char *name : names)
        roles << QVariantMap {{"name", QString::fromUtf8(name)}, {"role", ""}};
    return roles;
}

QByteArray pictureBytes(const QSize &size, const QColor &colour, const char *format)
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

} // namespace VLTest
