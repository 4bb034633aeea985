#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// What the program asks of the desktop about files and links: showing a file in the file manager
// and opening links.
class VLWorkspace
{
public:
    virtual ~VLWorkspace() = default;

    // Shows the file or folder selected in the user's file manager.
    virtual void revealPath(const QString &path) = 0;
    // Opens each link with its default application; answers how many could be opened.
    virtual int openURLs(const QList<QUrl> &urls)
    {
        (void)urls;
        return 0;
    }
};
