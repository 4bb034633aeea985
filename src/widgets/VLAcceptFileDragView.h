#pragma once

#include <QString>
#include <QWidget>
#include <optional>

class QMimeData;

// A drop target for one library file of the first version: a single existing file (not a folder)
// whose extension is exactly "vell", dragged as a file or as a "file://" text. An accepted drop hands
// the path to the window when the window answers VLAcceptFileDragViewDelegate.
class VLAcceptFileDragView : public QWidget
{
    Q_OBJECT

public:
    explicit VLAcceptFileDragView(QWidget *parent = nullptr);

    // The path of the file the drag carries when the view takes it; nothing otherwise.
    static std::optional<QString> acceptedPath(const QMimeData *data);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
};
