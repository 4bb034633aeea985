/*
 * Turns the books behind a list of oids into styled citation runs or one BibTeX text, and saves
 * the result as a file. Both text builders resolve their oids through the same filter, so items
 * that are not books drop out before any formatting. The two write methods check the path first,
 * build the whole contents in memory and hand the bytes to writeFile, the one place that touches
 * the disk. Nothing is kept between calls, so they can come in any order.
 */
#include "export/writers/VLBibliographyExport.h"

#include <QFileInfo>
#include <QSaveFile>

#include "document/VLDocument.h"
#include "foundation/StringCategory.h"
#include "model/VLBook.h"
#include "model/VLCitation.h"
#include "platform/VLLocalizedString.h"

namespace {

QList<const VLBook *> booksForOids(const VLDocument &document, const QStringList &oids)
{
    QList<const VLBook *> books;
    for (const QString &oid : oids) {
        // The cast covers two cases at once: an oid that finds nothing and one whose item is no
        // book both give null. An oid listed twice gives its book twice.
        if (const auto *book = dynamic_cast<const VLBook *>(document.itemForOid(oid)))
            books += book;
    }
    return books;
}

VLRichTextWriter::Run richTextRun(const VLCitation::Run &run)
{
    VLRichTextWriter::Run styled;
    styled.text = run.text;
    styled.underlined = run.underlined;
    styled.headIndent = run.paragraphStyle ? VLCitation::paragraphHeadIndent : 0.0;
    return styled;
}

QString failure(const QString &path, const QString &reason)
{
    // Both texts go into one arg call, which fills the places in a single pass; with two chained
    // calls, a file name holding "%2" would have the reason put into it.
    return VLLocalizedString(QStringLiteral("The file \"%1\" could not be saved: %2"))
        .arg(QFileInfo(path).fileName(), reason);
}

} // namespace

QList<VLRichTextWriter::Run> VLBibliographyExport::mlaText(const VLDocument &document, const QStringList &oids)
{
    QList<VLRichTextWriter::Run> text;
    for (const VLBook *book : booksForOids(document, oids)) {
        const QList<VLCitation::Run> citation = book->formatMLA();
        // Skipped before the line feed is added, so a book without a citation leaves no blank
        // line.
        if (citation.isEmpty())
            continue;
        for (const VLCitation::Run &run : citation)
            text += richTextRun(run);
        text += VLRichTextWriter::Run {QStringLiteral("\n")};
    }
    return text;
}

QString VLBibliographyExport::bibtexText(const VLDocument &document, const QStringList &oids)
{
    QString text;
    for (const VLBook *book : booksForOids(document, oids)) {
        const QString entry = book->formatBibtex();
        if (VLCategory::containsNonWhitespace(entry))
            text += entry;
    }
    return text;
}

VLBibliographyExport::Outcome VLBibliographyExport::writeMLA(
    const VLDocument &document, const QStringList &oids, const QString &path, QString *error)
{
    if (path.isEmpty())
        return Outcome::Cancelled;
    return writeFile(VLRichTextWriter::rtfData(mlaText(document, oids)), path, error);
}

VLBibliographyExport::Outcome VLBibliographyExport::writeBibtex(
    const VLDocument &document, const QStringList &oids, const QString &path, QString *error)
{
    if (path.isEmpty())
        return Outcome::Cancelled;
    return writeFile(bibtexText(document, oids).toUtf8(), path, error);
}

VLBibliographyExport::Outcome VLBibliographyExport::writeFile(
    const QByteArray &data, const QString &path, QString *error)
{
    // The bytes go to a temporary file until commit renames it over the target.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = failure(path, file.errorString());
        return Outcome::Failed;
    }
    // A short file is written from the buffer only when committed, and a full disk then goes
    // unreported by the commit: the buffer is flushed first, so that the failure is seen.
    if (file.write(data) != data.size() || !file.flush() || !file.commit()) {
        if (error)
            *error = failure(path, file.errorString());
        file.cancelWriting();
        return Outcome::Failed;
    }
    return Outcome::Written;
}
