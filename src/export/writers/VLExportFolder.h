#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class QTemporaryDir;

// The folder an export makes: its files are written into a fresh folder of a unique name beside the
// destination (".<name>-XXXXXX"), which takes the destination's name only once everything is
// written. Until then the destination is not touched, and a failed or abandoned export removes the
// fresh folder, so the user never finds half an export nor loses the one that stood there before.
// An old export that cannot go to the trash is swapped out by renames, never removed in its place,
// so that the destination holds the whole old export or the whole new one, whenever the program
// stops. What a killed export left beside the destination goes at the next export of that name.
class VLExportFolder
{
public:
    // What becomes of a destination that already exists: left alone and the export refused, or
    // replaced (after the user said so in the save panel) once the new folder is complete.
    enum class Existing { Refuse, Replace };

    // Moves a replaced destination to the trash; answers whether it is gone from its place.
    using Trash = std::function<bool(const QString &path)>;

    // The steps of a replace without a trash, after which a test may stop the program as a kill
    // would: the old export renamed aside (where the two cannot be swapped in one step), then the
    // new one renamed into its place with the old one still beside it.
    enum class ReplaceStep { OldMovedAside, NewMovedIn };
    using StepHook = std::function<void(ReplaceStep step)>;

    explicit VLExportFolder(const QString &destination, Existing existing = Existing::Refuse);
    // Removes the fresh folder unless it was moved into place.
    ~VLExportFolder();
    VLExportFolder(const VLExportFolder &) = delete;
    VLExportFolder &operator=(const VLExportFolder &) = delete;

    // Whether every step so far succeeded; the reason of the first failure otherwise.
    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    // The fresh folder, and the path of an entry in it ("images/1.png"); empty after a failure to
    // make it.
    QString path() const;
    QString filePath(const QString &name) const;

    // Each answers whether it succeeded; after the first failure they do nothing and answer false.
    bool makeSubfolder(const QString &name);
    bool writeFile(const QString &name, const QByteArray &data);
    // Encodes the image in the format ("png", "jpg", "tiff") into the entry.
    bool writeImage(const QString &name, const QImage &image, const QByteArray &format);

    // Many entries at once, written on a thread per processor (up to eight): each as writeFile() or
    // writeImage() writes it, and false with the failure of the first in the list that failed.
    struct File
    {
        QString name;
        QByteArray data;
    };
    struct Image
    {
        QString name;
        QImage image;
        QByteArray format;
    };
    bool writeFiles(const QList<File> &files);
    // As many entries as `count`, each made by make(index) on the thread that writes it, so that
    // making them is shared too and only a few are held at a time; make must be safe on any thread.
    bool writeFiles(qsizetype count, const std::function<File(qsizetype index)> &make);
    bool writeImages(const QList<Image> &images);
    // As many entries as `count` of a few pictures each, made by make(index) on the thread that
    // encodes them, in the order given; make must be safe on any thread. This thread first does
    // `beside`, work of its own, while the others begin.
    bool writeImages(qsizetype count, const std::function<QList<Image>(qsizetype index)> &make,
        const std::function<void()> &beside = {});
    // Files and pictures together, as many entries as `count`, each made by make(index) on the
    // thread that writes it (its files first, then its pictures); make must be safe on any thread.
    // The first failure in order is reported as writeFile() or writeImage() reports it. This
    // thread first does `beside`, work of its own, while the others begin.
    struct Entry
    {
        QList<File> files;
        QList<Image> images;
    };
    bool writeEntries(
        qsizetype count, const std::function<Entry(qsizetype index)> &make, const std::function<void()> &beside = {});

    // Moves the fresh folder to the destination; a destination that exists and may be replaced is
    // moved to the trash first, or where there is no trash swapped with the fresh folder and then
    // removed. Answers false with the reason when that fails or an earlier step did, and the
    // destination is then as it was.
    bool commit();

    // The platform's trash (QFile::moveToTrash) unless a test gives another; none restores it.
    static void setTrash(Trash trash);
    // Called after each step of a replace without a trash; none for no hook.
    static void setStepHook(StepHook hook);
    // Whether the system is asked to swap the two folders in one step; a test turns it off to have
    // the two renames of a file system that cannot (a network share).
    static void setSwapsInOneStep(bool swaps);

private:
    bool fail(const QString &reason);
    // The reason the entry could not be written, empty when it was; safe on any thread.
    QString savedFile(const QString &name, const QByteArray &data) const;
    QString savedImage(const QString &name, const QImage &image, const QByteArray &format) const;
    bool failedFile(const QString &name, const QString &reason);
    bool failedImage(const QString &name, const QString &reason);
    // Removes what killed exports of this destination left beside it, and puts back an old export
    // that a kill left renamed aside with nothing in its place.
    void clearLeftovers() const;
    bool replaceWithoutTrash();

    QString m_destination;
    Existing m_existing;
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_error;
};
