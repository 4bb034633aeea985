#pragma once

#include "app/VLPackageSavePanel.h"

// The save step of a new library as a window-modal file dialog that forces the kind's extension.
// An existing package of that kind can be chosen by name (to be replaced, after asking) instead of
// being opened as a folder.
class VLPackageSaveDialog : public VLPackageSavePanel
{
public:
    void begin(QWidget *window, const QString &extension, std::function<void(const QString &)> done) override;

    // The path with the extension added when the name does not end in it already.
    static QString withExtension(const QString &path, const QString &extension);
};
