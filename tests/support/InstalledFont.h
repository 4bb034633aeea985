#pragma once

#include <QString>
#include <gtest/gtest.h>

namespace VLTest {

// Why the font family cannot be drawn with here (it is not installed; the Debian package named
// installs it), or an empty string when it can.
QString whyFontIsMissing(const QString &family, const QString &package);

} // namespace VLTest

// A test of how a named font resolves needs that font on the machine; a bare system may lack it
// (scripts/install-deps installs it), and the test is then skipped and names the package.
#define VL_SKIP_WITHOUT_FONT(family, package)                                                                          \
    if (const QString reason = VLTest::whyFontIsMissing(QStringLiteral(family), QStringLiteral(package));              \
        !reason.isEmpty())                                                                                             \
    GTEST_SKIP() << reason.toStdString()
