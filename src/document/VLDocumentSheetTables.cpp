// The library document's answers from the tables of the sheets, exports, labels and the quiz; each
// table lives in its own class, and the document only hands it its kind.
#include "document/VLDocument.h"

// Returned by value, so the caller may change its list without touching the tables.
QStringList VLDocument::backfillableAttributes() const
{
    return VLBatchAttributes::backfillableAttributes(m_kind);
}

QStringList VLDocument::clearableAttributes() const
{
    return VLBatchAttributes::clearableAttributes(m_kind);
}

// The key goes through unaltered, and the kind goes with it, so the answer for one key may depend
// on the library's kind.
QString VLDocument::displayAttributeKeyForKey(const QString &key) const
{
    return VLBatchAttributes::displayAttributeKeyForKey(m_kind, key);
}

// Hands on a reference instead of a copy; a caller that wants to alter the entries must copy the
// map first.
const QMap<QString, VLTransferAttributes::Entry> &VLDocument::exportableAttributesDictionary() const
{
    return VLTransferAttributes::exportableAttributes(m_kind);
}

QStringList VLDocument::exportableAttributesToFile() const
{
    return VLTransferAttributes::exportableAttributesToFile(m_kind);
}

QStringList VLDocument::exportableAttributesToIPod() const
{
    return VLTransferAttributes::exportableAttributesToIPod(m_kind);
}

QStringList VLDocument::exportConfigurationArray() const
{
    return VLTransferAttributes::exportConfigurationArray(m_kind);
}

const QMap<QString, VLHTMLExportTemplate::Entry> &VLDocument::exportToHTMLTemplateDictionary() const
{
    return VLHTMLExportTemplate::forKind(m_kind);
}

QStringList VLDocument::formatiPhoneKeys() const
{
    return VLLabelAndPhoneKeys::formatiPhoneKeys(m_kind);
}

QStringList VLDocument::formatiPhoneKeysLine() const
{
    return VLLabelAndPhoneKeys::formatiPhoneKeysLine(m_kind);
}

// Gives structured entries of their own type, where formatiPhoneKeys, the line and the wide
// variants give plain text lists.
QList<VLLabelAndPhoneKeys::MultipleKey> VLDocument::formatiPhoneKeysMultiple() const
{
    return VLLabelAndPhoneKeys::formatiPhoneKeysMultiple(m_kind);
}

QStringList VLDocument::formatiPhoneKeysWide() const
{
    return VLLabelAndPhoneKeys::formatiPhoneKeysWide(m_kind);
}

QString VLDocument::formatiPhoneSubtitleKey() const
{
    return VLLabelAndPhoneKeys::formatiPhoneSubtitleKey(m_kind);
}

VLLabelAndPhoneKeys::PhoneKey VLDocument::formatiPhoneKey(const QString &key) const
{
    return VLLabelAndPhoneKeys::formatiPhoneKey(m_kind, key);
}

// Uses the same entry type as exportableAttributesDictionary but asks for the import table, so the
// compiler will not notice if the two are mixed up.
const QMap<QString, VLTransferAttributes::Entry> &VLDocument::importableAttributesDictionary() const
{
    return VLTransferAttributes::importableAttributes(m_kind);
}

QList<VLTransferAttributes::ImportSource> VLDocument::importConfigurationArray() const
{
    return VLTransferAttributes::importConfigurationArray(m_kind);
}

const QMap<QString, QString> &VLDocument::labelAttributeDictionary() const
{
    return VLLabelAndPhoneKeys::labelAttributeDictionary(m_kind);
}

QList<VLBatchAttributes::MultipleEditEntry> VLDocument::multipleEditableAttributes() const
{
    return VLBatchAttributes::multipleEditableAttributes(m_kind);
}

QList<VLQuizQuestionTemplate> VLDocument::questionTemplateArray() const
{
    return VLQuizQuestionTemplate::forKind(m_kind);
}

// Passes the document itself rather than only its kind, because the writer is given item ids and
// needs the library they belong to. The document is passed as const, and the outcome and the error
// pointer go through untouched, so the caller has to look at the returned outcome.
VLBibliographyFiles::Outcome VLDocument::exportItemsToBibtex(
    const QStringList &oids, const QString &path, QString *error) const
{
    return VLBibliographyFiles::write(VLBibliographyFiles::Format::Bibtex, *this, oids, path, error);
}

// Differs from the BibTeX export only in the format value; a change to how ids, path or errors are
// handed over belongs in both.
VLBibliographyFiles::Outcome VLDocument::exportItemsToMLA(
    const QStringList &oids, const QString &path, QString *error) const
{
    return VLBibliographyFiles::write(VLBibliographyFiles::Format::MLA, *this, oids, path, error);
}
