#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "document/VLValueType.h"

struct VLDocumentKind;

// What a library of a kind may import and export: the columns a delimited-text import can fill
// (by translated title), the attributes that may be exported (by attribute key), the keys offered
// by the delimited-text and music-player notes exports, the export formats and the import sources.
// The common part is shared by every kind; a kind adds its own.
class VLTransferAttributes
{
public:
    // How one attribute travels as text: its type (string, integer, float, boolean, date, rating)
    // and whether it holds a list of names.
    struct Entry
    {
        VLValueType type = VLValueType::String;
        bool toMany = false;

        // {"type": word} and, for a list only, "toMany": 1.
        QVariantMap dictionary() const;
        bool operator==(const Entry &other) const = default;
    };

    // One import source: its label (a key of the strings table "ConfigImport") and the name of
    // the document operation that opens its sheet.
    struct ImportSource
    {
        QString label;
        QString operation;

        bool operator==(const ImportSource &other) const = default;
    };

    // The common parts, built anew on every call.
    static QMap<QString, Entry> commonImportableAttributes();
    static QMap<QString, Entry> commonExportableAttributes();
    static QStringList commonExportableAttributesToFile();
    static QStringList commonExportableAttributesToIPod();

    // The common part and the kind's, built on first use and the same table afterwards; empty for
    // no kind. Importable entries are keyed by translated title, exportable ones by attribute key.
    static const QMap<QString, Entry> &importableAttributes(const VLDocumentKind *kind);
    static const QMap<QString, Entry> &exportableAttributes(const VLDocumentKind *kind);

    // The common keys in their table order, then the kind's, each once; the common keys for no kind.
    static QStringList exportableAttributesToFile(const VLDocumentKind *kind);
    static QStringList exportableAttributesToIPod(const VLDocumentKind *kind);

    // The class names of the export formats the kind offers, in order; nothing for no kind.
    static QStringList exportConfigurationArray(const VLDocumentKind *kind);
    // The kind's import sources, in order; nothing for no kind.
    static QList<ImportSource> importConfigurationArray(const VLDocumentKind *kind);
};
