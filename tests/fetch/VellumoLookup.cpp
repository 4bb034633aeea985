// vellumo-lookup <source identifier or fetcher class> <code>: asks one site about one code and
// prints what it answers, so that a person can try a site by hand (live, when the machine is
// online). The code is an ISBN unless it is written "lccn:<code>", "upc:<code>" or "asin:<code>".

#include <QDateTime>
#include <QGuiApplication>
#include <QTextStream>
#include <QTimer>
#include <memory>

#include "fetch/VLFetchManager.h"
#include "fetch/VLFetcher.h"
#include "fetch/VLFetcherFamilies.h"
#include "fetch/catalogues/VLCatalogueFetcher.h"
#include "platform/VLNotificationCenter.h"

namespace {

// The fetcher of the catalogue that serves the source, or of the class of that name.
std::unique_ptr<VLFetcher> fetcherFor(const QString &name)
{
    // A source identifier can only be read from a made catalogue fetcher, so each row's fetcher is
    // created in turn and destroyed again unless it matches. The first match wins.
    for (const VLFetcherFamily &family : VLFetcherFamilies::list()) {
        for (const VLFetcherFamily::Row &row : family.rows()) {
            std::unique_ptr<VLSiteFetcher> made = row.make();
            // Both casts may give null: the first for a site fetcher that is no VLFetcher, the
            // second for one that is no catalogue. Casting a null pointer gives null again, so the
            // second needs no check of its own.
            auto *fetcher = dynamic_cast<VLFetcher *>(made.get());
            const auto *catalogue = dynamic_cast<VLCatalogueFetcher *>(fetcher);
            if (fetcher && (row.className == name || (catalogue && catalogue->identity().sourceIdentifier == name))) {
                // Both pointers refer to the same object. Ownership must leave the first before
                // the second takes it, or the object would be deleted twice.
                made.release();
                return std::unique_ptr<VLFetcher>(fetcher);
            }
        }
    }
    return nullptr;
}

// "upc:0123" becomes the key "upc" with the code "0123". Prefixes are matched with their case, so
// "UPC:0123" would be passed on whole as an ISBN.
QVariantMap codesOf(const QString &argument)
{
    for (const char *key : {"lccn", "upc", "asin"}) {
        const QString prefix = QLatin1String(key) + u':';
        if (argument.startsWith(prefix))
            return {{QLatin1String(key), argument.mid(prefix.size())}};
    }
    return {{QStringLiteral("isbn"), argument}};
}

QString printable(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QStringList:
        return value.toStringList().join(QLatin1String(" | "));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(Qt::ISODate);
    case QMetaType::QByteArray:
        // Picture bytes would flood the terminal, so only their number is shown.
        return QStringLiteral("<%1 bytes>").arg(value.toByteArray().size());
    default:
        return value.toString();
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Must happen before the application object exists, because Qt chooses its platform plugin
    // while constructing it. A value the user has set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = application.arguments();
    // The program's own name counts as the first of the three arguments.
    if (arguments.size() != 3) {
        err << "usage: vellumo-lookup <source identifier or fetcher class> <code>\n";
        return 2;
    }
    std::unique_ptr<VLFetcher> fetcher = fetcherFor(arguments.at(1));
    if (!fetcher) {
        err << "no site is known as " << arguments.at(1) << "\n";
        return 2;
    }

    // Declared after the fetcher, so it is destroyed first and does not outlive the object whose
    // raw pointer it receives.
    VLFetchManager manager(fetcher->type());
    manager.addFetcher(fetcher.get());
    // Identifies both observers, so that one call can remove them together at the end.
    QObject listener;
    VLNotificationCenter::defaultCenter().addObserver(
        VLFetcher::statusUpdatedNotification, &listener, [&err](const VLNotification &posted) {
            err << posted.userInfo.value(VLFetcher::statusKey).toString() << "\n";
            err.flush();
        });
    // Stays 1 unless the done notification arrives. An answer without any values still ends with
    // 0, while wrong usage and an unknown site end with 2.
    int exitCode = 1;
    VLNotificationCenter::defaultCenter().addObserver(
        VLFetchManager::doneFetchingNotification, &listener, [&](const VLNotification &posted) {
            const QVariantMap item = posted.userInfo.value(VLFetchManager::itemDictKey).toMap();
            for (auto entry = item.cbegin(); entry != item.cend(); ++entry)
                out << entry.key() << ": " << printable(entry.value()) << "\n";
            if (!fetcher->lastFailure().isEmpty())
                err << "(" << fetcher->lastFailure() << ")\n";
            exitCode = 0;
            QCoreApplication::quit();
        });
    // Started only after both observers are in place, so no notification is missed. The done
    // handler's quit() ends the loop that exec() runs.
    manager.fetchCodes({codesOf(arguments.at(2))});
    application.exec();
    // The handlers hold references to local variables, so they are removed before main returns.
    VLNotificationCenter::defaultCenter().removeObserver(&listener);
    return exitCode;
}
