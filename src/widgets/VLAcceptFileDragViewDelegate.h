#pragma once

#include <QString>

// What the file-drop view hands its window: the path of a dropped library file of the first
// version. The message is optional; the default stands for "does not answer".
class VLAcceptFileDragViewDelegate
{
public:
    virtual ~VLAcceptFileDragViewDelegate() = default;

    // The user dropped the file at the path; answers true when the window takes it.
    virtual bool handleDraggedInFile(const QString &path)
    {
        Q_UNUSED(path);
        return false;
    }
};
