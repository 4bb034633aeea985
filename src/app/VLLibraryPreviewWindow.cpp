/*
 * Shows a library's name, kind, path, item count and first pictures, read straight from its
 * package folder. The constructor builds the labels and an empty grid once; showLibrary() then
 * refills them, with the contents from itemCount() and coverImages(), so the same window can show
 * one library after another. The text getters read back what the labels hold.
 */
#include "app/VLLibraryPreviewWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "platform/VLLocalizedString.h"
#include "platform/store/VLSqliteDatabase.h"

int VLLibraryPreviewWindow::s_busyTimeout = 500;

namespace {

constexpr int coversPerRow = 3;
constexpr int leastWidth = 380;

} // namespace

VLLibraryPreviewWindow::VLLibraryPreviewWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setMinimumWidth(leastWidth);
    auto *layout = new QVBoxLayout(this);
    m_name = new QLabel(this);
    QFont bold = m_name->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    m_name->setFont(bold);
    m_kind = new QLabel(this);
    m_path = new QLabel(this);
    m_path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_path->setWordWrap(true);
    m_count = new QLabel(this);
    layout->addWidget(m_name);
    layout->addWidget(m_kind);
    layout->addWidget(m_path);
    layout->addWidget(m_count);
    m_covers = new QGridLayout;
    layout->addLayout(m_covers);
    layout->addStretch();
}

std::optional<qint64> VLLibraryPreviewWindow::itemCount(const QString &packagePath, const VLDocumentKind &kind)
{
    const QString store = QDir(packagePath).filePath(VLDocument::dataFileName);
    if (!QFileInfo(store).isFile())
        return std::nullopt;
    VLSqliteDatabase database;
    if (!database.open(store, VLSqliteDatabase::OpenMode::ReadOnly))
        return std::nullopt;
    // Bounds the wait for a store that another connection has locked, since the window appears
    // only after the count.
    database.setBusyTimeout(s_busyTimeout);
    // SQL takes no bound parameter for a table name, so it goes into the text as a quoted
    // identifier.
    VLSqliteStatement count = database.prepare(
        QStringLiteral("SELECT COUNT(*) FROM %1").arg(VLSqliteDatabase::quoteIdentifier(kind.itemEntityName())));
    // nullopt stands for "not known" and hides the label, whereas an empty table gives a row with
    // 0, which is shown.
    if (!count.isValid() || count.step() != VLSqliteStatement::Step::Row)
        return std::nullopt;
    return count.column(0).toLongLong();
}

QList<QImage> VLLibraryPreviewWindow::coverImages(const QString &packagePath)
{
    QList<QImage> covers;
    const QDir images(QDir(packagePath).filePath(VLDocument::imagesFolderName));
    // A link in the folder's place leads out of the package: its pictures are not the library's.
    if (QFileInfo(images.path()).isSymLink())
        return covers;
    // Sorting by name makes the choice of covers repeatable for an unchanged folder.
    const QFileInfoList files = images.entryInfoList(QDir::Files | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &file : files) {
        // The limit counts pictures that could be read, not files: an unreadable file is passed
        // over and the next one takes its place.
        if (covers.size() == maximumCovers)
            break;
        // A picture 1000 wide and twice coverHeight high is read 500 wide and coverHeight high.
        // One whose size is not known beforehand is read in full.
        QImageReader reader(file.filePath());
        // Only as large as shown, so that a huge picture costs no more than a small one.
        if (const QSize size = reader.size(); size.isValid() && size.height() > coverHeight)
            reader.setScaledSize(size.scaled(QSize(size.width(), coverHeight), Qt::KeepAspectRatio));
        const QImage image = reader.read();
        if (!image.isNull())
            covers.append(image);
    }
    return covers;
}

void VLLibraryPreviewWindow::showLibrary(const QString &packagePath, const VLDocumentKind &kind)
{
    const QString name = QFileInfo(packagePath).fileName();
    setWindowTitle(name);
    // The extra 1 is the dot: a name of 10 characters with an extension of 3 keeps 6. The name
    // must therefore end in the kind's extension.
    m_name->setText(name.first(name.size() - kind.packageExtension.size() - 1));
    m_kind->setText(VLLocalizedString(kind.libraryKindText));
    m_path->setText(QDir::toNativeSeparators(packagePath));
    const std::optional<qint64> count = itemCount(packagePath, kind);
    m_count->setText(count ? VLDocument::displayTextForInt(
                         *count, VLLocalizedString(kind.itemNameSingular), VLLocalizedString(kind.itemNamePlural))
                           : QString());
    m_count->setVisible(count.has_value());
    // takeAt() only unlinks the item; its label is still a child of the window and would stay
    // visible, so both are deleted.
    while (QLayoutItem *item = m_covers->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const QList<QImage> covers = coverImages(packagePath);
    for (qsizetype index = 0; index < covers.size(); ++index) {
        auto *cover = new QLabel(this);
        cover->setPixmap(QPixmap::fromImage(covers.at(index)));
        // Fills row by row: index 4 lands in row 1, column 1.
        m_covers->addWidget(cover, int(index / coversPerRow), int(index % coversPerRow));
    }
    // Comes after the grid is filled, so that the new covers count towards the size.
    adjustSize();
    show();
    raise();
    activateWindow();
}

QString VLLibraryPreviewWindow::nameText() const
{
    return m_name->text();
}

QString VLLibraryPreviewWindow::kindText() const
{
    return m_kind->text();
}

QString VLLibraryPreviewWindow::pathText() const
{
    return m_path->text();
}

QString VLLibraryPreviewWindow::countText() const
{
    return m_count->text();
}

int VLLibraryPreviewWindow::coverCount() const
{
    return m_covers->count();
}
