#pragma once

#include <QString>
#include <gtest/gtest.h>

namespace VLTest {

// Why the local clock is not Europe/Berlin with its real clock changes, or an empty string when it is.
// The name alone is not enough: without zone data Qt still reports the name TZ gives, while every local
// date is computed as UTC.
QString whyLocalClockIsNotBerlin();

} // namespace VLTest

// Clock changes and local days are tested on the clock the test run pins (CTest sets
// TZ=Europe/Berlin); elsewhere, or without zone data, such a test is skipped and says why.
#define VL_SKIP_UNLESS_BERLIN()                                                                                        \
    if (const QString reason = VLTest::whyLocalClockIsNotBerlin(); !reason.isEmpty())                                  \
    GTEST_SKIP() << reason.toStdString()
