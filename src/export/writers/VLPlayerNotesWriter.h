#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>

#include "export/writers/VLExportWriter.h"

class QDir;
class VLDocument;
class VLItem;
class VLList;

// The notes a music player's Notes reader shows for a library: a note per item with its title and
// the chosen attributes ("<kind>/Library/1", "2" ...), link notes listing each list's items in
// pages of at most 4,000 characters ("<list>.linx", "<list> 1.linx" ...), an index note of the
// kind and a root index over the kinds on the player ("Notes/Vellumo/index.linx").
//
// The tree is built in a private temporary folder and copied into a fresh folder beside the
// kind's folder on the player; only once it is complete is the old folder moved aside, the new one
// renamed in and the old one removed, each step checked. Any failure leaves the old notes where
// they were and answers the reason instead of success.
class VLPlayerNotesWriter : public VLExportWriter
{
public:
    // The attribute key that stands for the cover pictures.
    static const QString coverKey;
    static constexpr qsizetype maximumPageLength = 4000;
    // Longer titles are cut to 29 characters and an ellipsis in the links.
    static constexpr qsizetype maximumLinkTitleLength = 30;

    struct Request
    {
        // Numbered from 1 in this order.
        QList<const VLItem *> items;
        QList<const VLList *> lists;
        // The ticked attribute keys, in the order the notes show them; "cover" turns the cover
        // pictures on where the player has a "Photos" folder.
        QStringList attributeKeys;
        // The player's root.
        QString playerPath;
    };

    // Hears every new status text and the number of item notes written so far, or indeterminate
    // while the notes are copied onto the player.
    static constexpr int indeterminate = -1;
    using Progress = std::function<void(const QString &status, int itemsWritten)>;
    // Copies one file to a path that does not exist yet; answers whether it did.
    using FileCopier = std::function<bool(const QString &source, const QString &target)>;

    // A writer of the notes of the items of the oids, with the lists' link notes and the keys'
    // attributes, onto the player whose root is the destination.
    VLPlayerNotesWriter(const QList<const VLList *> &lists, const QStringList &attributeKeys, Progress progress = {});
    // A writer of the library's notes for write(request).
    explicit VLPlayerNotesWriter(const VLDocument &document);

    bool write(const VLDocument &document, const QStringList &oids, const QString &destination,
        QString *error = nullptr) override;
    // Writes the notes of the request onto its player. True when they are in place; false with the
    // reason, the player's notes then as they were.
    bool write(const Request &request, const Progress &progress = {}, QString *error = nullptr);

    // The title of an item's link: "Untitled" for none, at most 30 characters.
    static QString linkTitle(const QString &title);
    // The list name as a file name a player's FAT disk takes: "\ / : * ? " < > |" and control
    // characters become "-"; "Untitled" for a blank name.
    static QString fileNameBase(const QString &listName);

    // Every file of the tree is copied onto the player through the copier a test gives; none
    // restores QFile::copy.
    static void setFileCopier(FileCopier copier);

private:
    struct Tree;

    bool buildTree(const Request &request, Tree &tree, const Progress &progress, QString *error);
    QString itemNote(const VLItem &item, int number, const QStringList &keys, bool covers) const;
    bool writeCover(const VLItem &item, int number, const QDir &images) const;
    bool writeLinkNotes(const VLList &list, Tree &tree, QString *error) const;
    bool install(const Request &request, const QString &treePath, const Progress &progress, QString *error) const;
    bool writeRootIndex(const QString &vellumoPath, QString *error) const;

    void setDocument(const VLDocument &document);

    const VLDocument *m_document = nullptr;
    QList<const VLList *> m_lists;
    QStringList m_attributeKeys;
    Progress m_progress;
    QString m_kindFolder;
    QString m_library;
};
