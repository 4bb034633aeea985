/*
 * Shows a window that searches the records of all libraries by text. Typing in the field or
 * showing the window runs updateResults, which refreshes the index, searches it, sorts the hits
 * and rebuilds the rows. Each row carries its record's path as hidden data, and openHit hands that
 * path to the opener, so the rows need nothing from the index once built. The opener is held by
 * reference and must outlive the window.
 */
#include "app/VLSearchAllLibrariesWindow.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/VLFileOpener.h"
#include "foundation/StringCategory.h"
#include "platform/VLLocalizedString.h"

namespace {

enum Column {
    TitleColumn,
    KindColumn,
    LibraryColumn,
};
constexpr int pathRole = Qt::UserRole;

} // namespace

VLSearchAllLibrariesWindow::VLSearchAllLibrariesWindow(const QString &recordRoot, VLFileOpener &opener, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_index(recordRoot)
    , m_opener(opener)
    , m_searchField(new QLineEdit(this))
    , m_results(new QTreeWidget(this))
{
    setWindowTitle(VLLocalizedString(QStringLiteral("Search All Libraries")));
    m_searchField->setPlaceholderText(VLLocalizedString(QStringLiteral("Search")));
    m_searchField->setClearButtonEnabled(true);
    m_results->setHeaderLabels({VLLocalizedString(QStringLiteral("Title")), VLLocalizedString(QStringLiteral("Kind")),
        VLLocalizedString(QStringLiteral("Library"))});
    m_results->setRootIsDecorated(false);
    m_results->setUniformRowHeights(true);
    m_results->header()->setSectionResizeMode(TitleColumn, QHeaderView::Stretch);
    m_results->header()->setSectionResizeMode(KindColumn, QHeaderView::ResizeToContents);
    m_results->header()->setSectionResizeMode(LibraryColumn, QHeaderView::ResizeToContents);
    m_results->header()->setStretchLastSection(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_searchField);
    layout->addWidget(m_results);
    resize(640, 400);

    connect(m_searchField, &QLineEdit::textChanged, this, &VLSearchAllLibrariesWindow::updateResults);
    // With no current row, Return opens the first hit, so a user can type and press Return without
    // leaving the field; with no rows it does nothing.
    connect(m_searchField, &QLineEdit::returnPressed, this, [this] {
        if (m_results->topLevelItemCount() > 0)
            openHit(m_results->currentItem() ? m_results->currentItem() : m_results->topLevelItem(0));
    });
    connect(m_results, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem *hit) { openHit(hit); });
}

void VLSearchAllLibrariesWindow::updateResults()
{
    // The refresh comes before the search because the hits are pointers into the index, and a
    // refresh replaces the storage they point to.
    m_index.refresh();
    QList<const VLSearchRecordIndex::Record *> hits = m_index.search(m_searchField->text());
    // By library, and by title within a library, in the user's language.
    std::sort(hits.begin(), hits.end(), [](const auto *one, const auto *other) {
        const int library = VLCategory::localizedCaseInsensitiveCompare(one->library, other->library);
        if (library != 0)
            return library < 0;
        const int title = VLCategory::localizedCaseInsensitiveCompare(one->title, other->title);
        // Records with the same library and title are ordered by path, so that their order does
        // not depend on the index's hash tables, which have no fixed order.
        return title != 0 ? title < 0 : one->path < other->path;
    });
    m_results->clear();
    QList<QTreeWidgetItem *> rows;
    for (const VLSearchRecordIndex::Record *record : hits) {
        auto *row = new QTreeWidgetItem({record->title, record->kind, record->library});
        // The role keeps the path out of sight; openHit must read the same column and role.
        row->setData(TitleColumn, pathRole, record->path);
        rows.append(row);
    }
    m_results->addTopLevelItems(rows);
}

void VLSearchAllLibrariesWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateResults();
    m_searchField->setFocus();
}

void VLSearchAllLibrariesWindow::openHit(QTreeWidgetItem *hit)
{
    if (hit)
        m_opener.openFile(hit->data(TitleColumn, pathRole).toString());
}
