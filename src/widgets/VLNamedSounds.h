#pragma once

#include <QString>
#include <functional>

// The program's short sounds, played by name from the shipped sounds ("ScanBeep" is
// sounds/ScanBeep.wav), and the desktop's own beep. A machine without an audio device stays silent:
// nothing here reports a failure. Main thread only.
class VLNamedSounds
{
public:
    // The tone of an accepted scanned code.
    static const QString scanBeep;
    // The name under which a listener hears the desktop's beep.
    static const QString systemBeep;

    VLNamedSounds() = delete;

    // Plays the shipped sound of that name from its start; an unknown name plays nothing.
    static void play(const QString &name);
    // The desktop's beep, for a refused action.
    static void beep();

    // While a listener is set it hears every sound by name instead of the speakers; an empty one
    // gives the sounds back to the speakers. Tests count sounds through it.
    using Listener = std::function<void(const QString &name)>;
    static void setListener(Listener listener);
};
