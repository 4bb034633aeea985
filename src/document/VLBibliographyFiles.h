#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class VLDocument;

// The bibliography files of a book library: its BibTeX entries and its MLA citations as RTF. The
// export wing writes them and registers its writers here, so that the library's own commands reach
// them from below; without a registered writer nothing is written and the outcome is Failed.
namespace VLBibliographyFiles {

enum class Outcome {
    Written,
    // The user chose no file: nothing is written and there is nothing to tell.
    Cancelled,
    // The file could not be written; the reason is for the user, and the old file is intact.
    Failed,
};

enum class Format { Bibtex, MLA };

// Writes the books of the oids to the path, whole or not at all; false with the reason.
using Writer = std::function<bool(
    const VLDocument &document, const QStringList &oids, const QString &path, QString *error)>;

// None takes the format's writer away again.
void registerWriter(Format format, Writer writer);

// An empty path is a cancelled save panel.
Outcome write(
    Format format, const VLDocument &document, const QStringList &oids, const QString &path, QString *error = nullptr);

} // namespace VLBibliographyFiles
