#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

// The search records of every library, held in memory for the search over all libraries: the
// title, kind and library of each record with its text folded for matching. A refresh reads again
// only the folders and records whose modification time changed since.
class VLSearchRecordIndex
{
public:
    struct Record
    {
        QString path;
        QString title;
        // The kind's display name ("Books", "Music"...).
        QString kind;
        QString library;
        // The record's values, case and accents aside.
        QString searchText;
        QDateTime modified;
        qint64 size = -1;
    };

    explicit VLSearchRecordIndex(const QString &recordRoot);

    // Brings the records up to date with the record folders.
    void refresh();
    // The records whose values hold the text, case and accents aside, in no particular order; none
    // for a blank text.
    QList<const Record *> search(const QString &text) const;
    qsizetype count() const;

    // The text with case folded and accents removed, so that "Émile" and "emile" compare equal.
    static QString folded(const QString &text);
    // The record read from a file's text; nothing when it names no kind.
    static Record readRecord(const QString &path, const QByteArray &content);

private:
    struct Folder
    {
        QDateTime modified;
        QHash<QString, Record> records; // by file name
    };
    void readFolder(const QString &name, Folder &folder) const;

    QString m_recordRoot;
    QHash<QString, Folder> m_folders; // by folder name
};
