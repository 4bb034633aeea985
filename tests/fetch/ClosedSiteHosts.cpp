#include <QLoggingCategory>
#include <QTcpServer>
#include <gtest/gtest.h>

#include "fetch/VLFetcher.h"
#include "foundation/VLSiteHosts.h"
#include "platform/VLUserDefaults.h"

namespace {

// For every test of this suite: each shipped site points at a loopback port that nothing listens
// on, so a test that forgets to point a site at its own server fails at once instead of going
// out to the internet; and requests go without the pause before them.
class ClosedSiteHosts : public ::testing::Environment
{
public:
    void SetUp() override
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        QVariantMap hosts;
        for (const QString &site : VLSiteHosts::shippedSites())
            hosts.insert(site, QStringLiteral("http://127.0.0.1:%1").arg(port));
        VLUserDefaults::standardUserDefaults().setObject(VLSiteHosts::userDefaultsKey, hosts);
        VLFetcher::setRequestPause(std::chrono::milliseconds(0));
        // Tests give up on purpose by the thousand; what they give up for is checked through
        // lastFailure() instead.
        QLoggingCategory::setFilterRules(QStringLiteral("vellumo.fetch.info=false\nvellumo.fetch.debug=false"));
    }
};

const auto *const environment = ::testing::AddGlobalTestEnvironment(new ClosedSiteHosts);

} // namespace
