#include <QtEndian>
#include <gtest/gtest.h>

#include "platform/VLBundle.h"
#include "widgets/VLNamedSounds.h"

namespace {

// Hears the sounds for the test's life, in order.
class HeardSounds
{
public:
    HeardSounds()
    {
        VLNamedSounds::setListener([this](const QString &name) { heard << name; });
    }
    ~HeardSounds() { VLNamedSounds::setListener({}); }

    QStringList heard;
};

} // namespace

TEST(NamedSounds, AListenerHearsEachSoundAndBeepByNameInsteadOfTheSpeakers)
{
    HeardSounds sounds;
    VLNamedSounds::play(VLNamedSounds::scanBeep);
    VLNamedSounds::beep();
    VLNamedSounds::play(VLNamedSounds::scanBeep);
    EXPECT_EQ(sounds.heard, (QStringList {"ScanBeep", "beep", "ScanBeep"}));
}

TEST(NamedSounds, TheScanToneShipsAsAShortPcmWave)
{
    const QByteArray wave = VLBundle::dataForResource(QStringLiteral("sounds/ScanBeep"), QStringLiteral("wav"));
    ASSERT_GE(wave.size(), 44);
    EXPECT_EQ(wave.left(4), "RIFF");
    EXPECT_EQ(wave.mid(8, 8), "WAVEfmt ");
    const auto number16 = [&wave](int at) { return qFromLittleEndian<quint16>(wave.constData() + at); };
    const auto number32 = [&wave](int at) { return qFromLittleEndian<quint32>(wave.constData() + at); };
    EXPECT_EQ(number16(20), 1); // plain PCM, which every audio back end plays
    const quint32 bytesPerSecond = number32(28);
    ASSERT_GT(bytesPerSecond, 0u);
    EXPECT_EQ(wave.mid(36, 4), "data");
    const double seconds = double(number32(40)) / bytesPerSecond;
    // Short enough that scans in quick succession are each heard.
    EXPECT_GT(seconds, 0.03);
    EXPECT_LT(seconds, 0.25);
}

TEST(NamedSounds, WithoutAListenerSoundsPlayOrStaySilentWithoutAnError)
{
    // The test machine may have no audio device at all; playing must still return quietly, and an
    // unknown name plays nothing.
    VLNamedSounds::play(VLNamedSounds::scanBeep);
    VLNamedSounds::play(VLNamedSounds::scanBeep);
    VLNamedSounds::play(QStringLiteral("NoSuchSound"));
    VLNamedSounds::play(QStringLiteral("../strings/Localizable"));
    SUCCEED();
}
