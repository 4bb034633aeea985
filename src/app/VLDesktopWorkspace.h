#pragma once

#include "app/VLWorkspace.h"

// The desktop's own file manager, asked over the session bus; where none answers there, the
// folder that holds the file is opened instead.
class VLDesktopWorkspace : public VLWorkspace
{
public:
    void revealPath(const QString &path) override;
    int openURLs(const QList<QUrl> &urls) override;
};
