/*
 * Checks that VLPathComponent::isPlain accepts a single ordinary file name and refuses one that is
 * empty, holds a slash or a NUL, or is exactly one or two dots.
 */
#include <gtest/gtest.h>

#include "platform/VLPathComponent.h"

namespace {

TEST(PathComponent, OnlyOnePlainComponentPasses)
{
    struct Case
    {
        QString name;
        bool plain;
    };
    // Three dots and a lone space are ordinary names, while a NUL would end the path early in a C
    // call.
    const Case cases[] = {
        {QStringLiteral("cover.jpg"), true},
        {QStringLiteral(".hidden"), true},
        {QStringLiteral("..."), true},
        {QStringLiteral(" "), true},
        {QString(), false},
        {QStringLiteral(""), false},
        {QStringLiteral("."), false},
        {QStringLiteral(".."), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("/"), false},
        {QStringLiteral("../cover.jpg"), false},
        {QStringLiteral("cover") + QChar(0) + QStringLiteral(".jpg"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VLPathComponent::isPlain(c.name), c.plain) << c.name.toStdString();
}

} // namespace
