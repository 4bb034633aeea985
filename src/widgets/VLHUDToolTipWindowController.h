#pragma once

#include <QImage>
#include <optional>

// What a tool-tip bubble asks the controller that places it, each time it draws its background. Every
// message is optional; the defaults stand for "does not answer".
class VLHUDToolTipWindowController
{
public:
    virtual ~VLHUDToolTipWindowController() = default;

    // The size of the bubble's pointer and of the watermark square.
    virtual std::optional<qreal> baseWindowHeight() { return std::nullopt; }

    // The watermark drawn faintly in the top right corner; none when null.
    virtual std::optional<QImage> iconImage() { return std::nullopt; }
};
