/*
 * Turns the books among the chosen oids into one list of styled runs and saves it as RTF.
 * mlaText() gathers the runs in the order of the oids, and write() passes them on and returns what
 * saveFile() says.
 */
#include "export/writers/VLMLAWriter.h"

#include "document/VLDocument.h"
#include "model/VLBook.h"
#include "model/VLCitation.h"

namespace {

VLRichTextWriter::Run richTextRun(const VLCitation::Run &run)
{
    VLRichTextWriter::Run styled;
    styled.text = run.text;
    styled.underlined = run.underlined;
    styled.headIndent = run.paragraphStyle ? VLCitation::paragraphHeadIndent : 0.0;
    return styled;
}

} // namespace

QList<VLRichTextWriter::Run> VLMLAWriter::mlaText(const VLDocument &document, const QStringList &oids)
{
    QList<VLRichTextWriter::Run> text;
    for (const QString &oid : oids) {
        // The cast gives null both for an oid without an item and for an item that is no book.
        const auto *book = dynamic_cast<const VLBook *>(document.itemForOid(oid));
        const QList<VLCitation::Run> citation = book ? book->formatMLA() : QList<VLCitation::Run>();
        // Skipping here also skips the line feed, so no blank line is left behind.
        if (citation.isEmpty())
            continue;
        for (const VLCitation::Run &run : citation)
            text += richTextRun(run);
        text += VLRichTextWriter::Run {QStringLiteral("\n")};
    }
    return text;
}

bool VLMLAWriter::write(const VLDocument &document, const QStringList &oids, const QString &destination,
    QString *error)
{
    return saveFile(VLRichTextWriter::rtfData(mlaText(document, oids)), destination, error);
}
