/*
 * Asks VLBundle for resources by name and type, once for a pair that has to be there and otherwise
 * for names that are not, where the answer is an empty or invalid value.
 */
#include <gtest/gtest.h>

#include "platform/VLBundle.h"

namespace {

TEST(Bundle, ReadsShippedResources)
{
    EXPECT_FALSE(VLBundle::pathForResource(QStringLiteral("credits"), QStringLiteral("html")).isEmpty());
    EXPECT_FALSE(VLBundle::dataForResource(QStringLiteral("credits"), QStringLiteral("html")).isEmpty());
}

TEST(Bundle, MissingResourcesGiveNothing)
{
    EXPECT_TRUE(VLBundle::pathForResource(QStringLiteral("no such"), QStringLiteral("json")).isEmpty());
    // A name that climbs upwards with ".." has to give no data, even on a system that has a file
    // at that place.
    EXPECT_TRUE(VLBundle::dataForResource(QStringLiteral("../etc/passwd"), QString()).isEmpty());
    EXPECT_FALSE(VLBundle::jsonForResource(QStringLiteral("no such")).isValid());
    EXPECT_FALSE(VLBundle::propertyListForResource(QStringLiteral("no such")).isValid());
}

} // namespace
