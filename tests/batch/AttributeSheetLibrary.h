#pragma once

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <functional>

#include "BatchLibrary.h"
#include "ScriptedFetcher.h"
#include "batch/VLBatchItemsModel.h"
#include "document/VLDocumentSettings.h"
#include "document/VLFetcherRegistry.h"
#include "model/VLFetcherFactory.h"
#include "widgets/VLAttributeCheckboxGrid.h"
#include "widgets/VLCheckboxButton.h"
#include "widgets/VLIndeterminateProgressIndicator.h"

// A site of the library under a real class name that answers from a table of codes at once (or
// after reading a page), and records the codes each lookup carried.
struct ScriptedSite
{
    QString className;
    QString source;
    QString type = QStringLiteral("Scripted");
    QStringList fetchable = {QStringLiteral("title")};
    // Code -> the answer for a lookup carrying it; a lookup with no known code finds nothing.
    QHash<QString, QVariantMap> answers = {};
    // A page read before the answer (a stalled server holds the lookup).
    QUrl page = {};
    // What each lookup carried, in order.
    QList<QVariantMap> lookups = {};
};

class AnsweringFetcher : public ScriptedFetcher
{
public:
    explicit AnsweringFetcher(ScriptedSite &site)
        : ScriptedFetcher(site.className)
        , m_site(site)
    {
        siteType = site.type;
        fetchable = site.fetchable;
        if (site.page.isValid())
            pages = {{QStringLiteral("page"), site.page}};
    }

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override
    {
        m_site.lookups << input;
        answerAtStart.clear();
        for (auto entry = input.cbegin(); entry != input.cend(); ++entry) {
            const auto answer = m_site.answers.constFind(entry.value().toString());
            if (answer != m_site.answers.cend())
                answerAtStart = *answer;
        }
        giveUpAtStart = answerAtStart.isEmpty();
        ScriptedFetcher::startFetchingWithDictionary(input);
    }

private:
    ScriptedSite &m_site;
};

// A sample library of one kind in its window with the batch wing registered, for the backfill and
// clear attributes sheets: items picked by title, sheets opened through the menu commands, sites
// scripted.
class AttributeSheetLibrary : public BatchLibrary
{
public:
    explicit AttributeSheetLibrary(const VLDocumentKind &kind = VLDocumentKind::book())
        : BatchLibrary(kind, false)
        , m_kind(kind)
    {
    }
    ~AttributeSheetLibrary()
    {
        for (const char *name : {"VLBackfillController", "VLClearAttributesController"}) {
            if (QDialog *open = sheetDialog(QLatin1String(name)); open && open->isVisible())
                open->reject();
        }
        for (const QString &className : std::as_const(m_siteClasses))
            VLFetcherFactory::unregisterClass(className);
        VLUserDefaults::standardUserDefaults().removeObject(m_kind.localeArrayKey);
        VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::backfillControllerName);
        VLSheetRegistry::shared().unregisterSheet(VLSheetRegistry::clearAttributesControllerName);
    }

    // The sites become the library's active sites, in this order.
    void useSites(const QList<ScriptedSite *> &sites)
    {
        QVariantList siteList;
        for (ScriptedSite *site : sites) {
            VLFetcherFactory::registerClass(site->className,
                [site]() -> std::unique_ptr<VLSiteFetcher> { return std::make_unique<AnsweringFetcher>(*site); });
            siteList << QVariantMap {
                {VLFetcherRegistry::localeKey, site->source}, {VLFetcherRegistry::activeFlagKey, true}};
            m_siteClasses << site->className;
        }
        VLUserDefaults::standardUserDefaults().setObject(m_kind.localeArrayKey, siteList);
        document->reloadDefaults();
    }

    VLItem *item(const QString &title) const
    {
        for (const QString &oid : document->mainList()->itemOids()) {
            if (this->title(oid) == title)
                return document->itemForOid(oid);
        }
        return nullptr;
    }
    // Selects the items of the titles in the window's item table.
    void select(const QStringList &titles)
    {
        VLColoredRowTableView *table = window->itemsTableView();
        table->clearSelection();
        const QStringList shown = shownTitles();
        for (const QString &title : titles) {
            const qsizetype row = shown.indexOf(title);
            EXPECT_GE(row, 0) << title.toStdString();
            table->selectionModel()->select(
                table->model()->index(int(row), 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }

    QAction *command(VLMenuTag tag) const { return VLMainMenu::actionForTag(window->menuBar(), int(tag)); }
    // Opens the sheet through its menu command and answers its dialog.
    QDialog *openBackfill()
    {
        command(VLMenuTag::Backfill)->trigger();
        m_open = QStringLiteral("VLBackfillController");
        return sheetDialog(m_open);
    }
    QDialog *openClearAttributes()
    {
        command(VLMenuTag::ClearAttributes)->trigger();
        m_open = QStringLiteral("VLClearAttributesController");
        return sheetDialog(m_open);
    }
    // The visible sheet of that class.
    QDialog *sheetDialog(const QString &name) const
    {
        if (!window)
            return nullptr;
        for (QDialog *dialog : window->findChildren<QDialog *>(name)) {
            if (dialog->isVisible())
                return dialog;
        }
        return nullptr;
    }
    QDialog *sheet() const { return sheetDialog(m_open); }
    template <typename T> T *part(const char *name) const
    {
        QDialog *dialog = sheet();
        return dialog ? dialog->findChild<T *>(QLatin1String(name)) : nullptr;
    }
    VLAttributeCheckboxGrid *grid() const { return part<VLAttributeCheckboxGrid>("columnMatrix"); }
    VLBatchItemsModel *itemsModel() const
    {
        auto *table = part<VLColoredRowTableView>("itemsTableView");
        return table ? qobject_cast<VLBatchItemsModel *>(table->model()) : nullptr;
    }
    bool isSearching() const { return part<VLIndeterminateProgressIndicator>("searchIndicator")->isSpinning(); }

    // Clicks the check boxes of the keys.
    void tick(const QStringList &keys) const
    {
        VLAttributeCheckboxGrid *cells = grid();
        for (const QString &key : keys) {
            const qsizetype tag = cells->attributes().indexOf(key);
            ASSERT_GE(tag, 0) << key.toStdString();
            QTest::mouseClick(cells->cell(int(tag)), Qt::LeftButton);
        }
    }
    QStringList tickedKeys() const
    {
        QStringList keys;
        VLAttributeCheckboxGrid *cells = grid();
        for (qsizetype tag = 0; tag < cells->attributes().size(); ++tag) {
            if (cells->cell(int(tag))->isChecked())
                keys << cells->attributes().at(tag);
        }
        return keys;
    }
    // Opens the backfill sheet over the titles, ticks the keys, saves and waits for the sheet to
    // close; answers its result (-1 while it stays open).
    int backfill(const QStringList &titles, const QStringList &keys, int milliseconds = 10000)
    {
        select(titles);
        EXPECT_NE(openBackfill(), nullptr);
        if (!sheet())
            return -1;
        tick(keys);
        clickSave();
        EXPECT_TRUE(BatchLibrary::waitFor([this] { return !sheet(); }, milliseconds));
        return lastResult;
    }
    // Clicks Save/OK or Cancel; answers the sheet's result once it has closed, or -1 while open.
    int clickSave() { return click("saveButton"); }
    int clickCancel() { return click("cancelButton"); }

    // The texts of one column of the items table, in row order.
    QStringList column(const QString &identifier) const
    {
        VLBatchItemsModel *model = itemsModel();
        QStringList texts;
        int index = 0;
        while (index < model->columnCount() && model->columnIdentifier(index) != identifier)
            ++index;
        for (int row = 0; row < model->rowCount(); ++row)
            texts << model->data(model->index(row, index), Qt::DisplayRole).toString();
        return texts;
    }

    int lastResult = -1;

private:
    int click(const char *button)
    {
        QDialog *dialog = sheet();
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return -1;
        lastResult = -1;
        QObject::connect(dialog, &QDialog::finished, dialog, [this](int result) { lastResult = result; });
        QTest::mouseClick(dialog->findChild<QPushButton *>(QLatin1String(button)), Qt::LeftButton);
        return lastResult;
    }

    const VLDocumentKind &m_kind;
    QString m_open;
    // By name: the sites themselves may be gone before the library.
    QStringList m_siteClasses;
};
