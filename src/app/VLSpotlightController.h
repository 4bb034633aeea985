#pragma once

#include <QDialog>
#include <QString>
#include <QVariantMap>

class QLabel;
class QProgressBar;
class VLDocument;

// The small window that shows the search records being written after a save: window-modal on the
// library's window (a plain window when the library has none), with a text and a bar that the
// writer moves on, the event loop not turning meanwhile.
class VLSpotlightController : public QDialog
{
    Q_OBJECT

public:
    explicit VLSpotlightController(const QString &recordRoot, QWidget *parent = nullptr);

    // Shows the window, writes the records of the document's changes and hides the window again.
    void processSpotlightFiles(const VLDocument &document, const QVariantMap &changes);

    QProgressBar *indicator() const { return m_indicator; }
    QLabel *titleField() const { return m_titleField; }

private:
    QString m_recordRoot;
    QLabel *m_titleField = nullptr;
    QProgressBar *m_indicator = nullptr;
};
