#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <optional>

// A plain-text file of codes dropped on the multiple add sheet, one code per line. Which files are
// taken and how they are read is decided here, so that the sheet's drag validation and its drop
// agree, and so that the reader can be tried on any bytes.
class VLCodeListFile
{
public:
    VLCodeListFile() = delete;

    // The largest file read; a larger one is refused without being read.
    static constexpr qint64 sizeLimit = 16 * 1024 * 1024;

    // The lines of a file's bytes, as VLCategory::lineViews() splits their whole text, decoded a
    // piece of some thousand lines at a time: a long list is never held as one text and a view
    // per line beside its bytes, which would be fresh memory for every list.
    class Lines
    {
    public:
        // The next line, valid until the next call; false after the last.
        bool next(QStringView &line);
        // How many lines there likely are: one per newline and one more.
        qsizetype expectedCount() const;

    private:
        friend class VLCodeListFile;
        explicit Lines(QByteArray data);
        // Decodes the piece from the current position on, up to and with a newline, and moves
        // past it; false at the end or on bytes that are not UTF-8.
        bool decodeNextPiece();

        QByteArray m_data;
        qsizetype m_position = 0;
        QString m_piece;
        bool m_valid = true;
        QList<QStringView> m_lines;
        qsizetype m_next = 0;
    };

    // Whether the path names an existing file (not a folder) that is plain text: its extension is
    // "txt" or "text" (exactly so, upper case is no match), or it has none and its contents look
    // like plain text.
    static bool isCodeListFile(const QString &path);

    // The file's text; nothing when it is no code list file, is over the size limit, cannot be
    // read, is not valid UTF-8 or is empty. Its lines are VLCategory::lineViews().
    static std::optional<QString> readText(const QString &path);
    // The file's lines, each as it stands; nothing where readText() gives nothing.
    static std::optional<QStringList> read(const QString &path);
    // The same lines, read a piece at a time; nothing where readText() gives nothing.
    static std::optional<Lines> readLines(const QString &path);

    // The text of a file's bytes; nothing when they are empty or not valid UTF-8.
    static std::optional<QString> textFromData(const QByteArray &data);
    // The lines of a file's bytes, split at every line separator, each as it stands; nothing when
    // the bytes are empty or not valid UTF-8.
    static std::optional<QStringList> linesFromData(const QByteArray &data);
    // The same lines, read a piece at a time; nothing where textFromData() gives nothing.
    static std::optional<Lines> linesOfData(const QByteArray &data);

private:
    // The bytes of a code list file; nothing when it is none, is over the size limit or cannot be read.
    static std::optional<QByteArray> readData(const QString &path);
};
