#pragma once

#include <QList>
#include <QString>
#include <QWidget>
#include <optional>

class QGridLayout;
class QLabel;
struct VLDocumentKind;

// A quick look at a library without opening it: its name, kind, place and number of items, and
// the first few cover pictures of its package.
class VLLibraryPreviewWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int maximumCovers = 6;
    static constexpr int coverHeight = 120;

    explicit VLLibraryPreviewWindow(QWidget *parent = nullptr);

    // The number of items in the package's store, read without changing it; nothing when the store
    // cannot be read, or is locked for longer than the busy time-out.
    static std::optional<qint64> itemCount(const QString &packagePath, const VLDocumentKind &kind);
    // The pictures of the package's image folder that can be read, in name order, at most
    // maximumCovers of them.
    static QList<QImage> coverImages(const QString &packagePath);
    static int busyTimeout() { return s_busyTimeout; }
    static void setBusyTimeout(int milliseconds) { s_busyTimeout = milliseconds; }

    // Fills the window for the package and shows it in front.
    void showLibrary(const QString &packagePath, const VLDocumentKind &kind);

    QString nameText() const;
    QString kindText() const;
    QString pathText() const;
    // Empty when the count could not be read.
    QString countText() const;
    int coverCount() const;

private:
    static int s_busyTimeout;

    QLabel *m_name = nullptr;
    QLabel *m_kind = nullptr;
    QLabel *m_path = nullptr;
    QLabel *m_count = nullptr;
    QGridLayout *m_covers = nullptr;
};
