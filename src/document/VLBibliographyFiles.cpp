/*
 * Keeps one writer function per bibliography format and sends each export request to it.
 * registerWriter() fills or empties a format's place, and write() answers Cancelled, Written or
 * Failed from the path and the writer's result.
 */
#include "document/VLBibliographyFiles.h"

#include <QHash>

#include "platform/VLLocalizedString.h"

namespace {

QHash<VLBibliographyFiles::Format, VLBibliographyFiles::Writer> &writers()
{
    static QHash<VLBibliographyFiles::Format, VLBibliographyFiles::Writer> table;
    return table;
}

} // namespace

void VLBibliographyFiles::registerWriter(Format format, Writer writer)
{
    if (writer)
        writers().insert(format, std::move(writer));
    else
        writers().remove(format);
}

VLBibliographyFiles::Outcome VLBibliographyFiles::write(
    Format format, const VLDocument &document, const QStringList &oids, const QString &path, QString *error)
{
    if (path.isEmpty())
        return Outcome::Cancelled;
    // The copy keeps the function alive even if it replaces its own registration while running.
    const Writer writer = writers().value(format);
    if (!writer) {
        if (error)
            *error = VLLocalizedString(QStringLiteral("This library cannot write that export."));
        return Outcome::Failed;
    }
    return writer(document, oids, path, error) ? Outcome::Written : Outcome::Failed;
}
