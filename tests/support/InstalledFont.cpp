#include "InstalledFont.h"

#include <QFontDatabase>
#include <QStringList>

namespace VLTest {

QString whyFontIsMissing(const QString &family, const QString &package)
{
    // The families the font system really has: a name it merely stands in for another font
    // ("Helvetica" drawn as Nimbus Sans) is not among them. Two foundries' copies of one family
    // are listed as "Family [Foundry]".
    for (const QString &installed : QFontDatabase::families()) {
        if (installed.section(QStringLiteral(" ["), 0, 0).compare(family, Qt::CaseInsensitive) == 0)
            return {};
    }
    return QStringLiteral("the font \"%1\" is not installed (Debian package %2, which scripts/install-deps installs)")
        .arg(family, package);
}

} // namespace VLTest
