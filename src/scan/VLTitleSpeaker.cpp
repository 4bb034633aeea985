#include "scan/VLTitleSpeaker.h"

#include <QTextToSpeech>

namespace {

// The engine is made at the first title, so that a window that never speaks loads no speech plugin.
class DesktopTitleSpeaker final : public VLTitleSpeaker
{
public:
    void speak(const QString &text) override
    {
        if (!m_speech)
            m_speech = std::make_unique<QTextToSpeech>();
        if (m_speech->state() != QTextToSpeech::Error)
            m_speech->say(text);
    }
    void stop() override
    {
        if (m_speech)
            m_speech->stop();
    }

private:
    std::unique_ptr<QTextToSpeech> m_speech;
};

VLTitleSpeaker::Maker &installedMaker()
{
    static VLTitleSpeaker::Maker maker;
    return maker;
}

} // namespace

std::unique_ptr<VLTitleSpeaker> VLTitleSpeaker::make()
{
    if (installedMaker())
        return installedMaker()();
    return std::make_unique<DesktopTitleSpeaker>();
}

void VLTitleSpeaker::setMaker(Maker maker)
{
    installedMaker() = std::move(maker);
}
