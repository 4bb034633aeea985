// A picture of the multiple add sheet over a sample book library, for a person to look at: three
// rows typed in and "now" started on a scripted site that has answered for the first row, is
// working on the second and has not reached the third. It compares nothing.
//
//   vellumo_multiple_add_shot <folder>
//
// Writes multiple-add-fetching.png into <folder>; any failure is reported and ends with status 1.

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "GalleryProgram.h"
#include "GalleryShell.h"
#include "ScriptedFetcher.h"
#include "app/VLMainMenu.h"
#include "app/VLMenuTag.h"
#include "batch/VLMultipleAddTableModel.h"
#include "document/VLDocument.h"
#include "document/VLDocumentKind.h"
#include "model/VLAttributeKeys.h"
#include "model/VLFetcherFactory.h"
#include "window/VLLibraryWindow.h"

namespace {

using GalleryProgram::fail;

const QString answeredCode = QStringLiteral("0306406152");

// The picture's catalogue: it answers the first code at once and waits for ever on the others.
class ShotCatalogue : public ScriptedFetcher
{
public:
    ShotCatalogue()
        : ScriptedFetcher(QStringLiteral("VLFetcherBooksLOC"))
    {
        siteType = QStringLiteral("Catalogue");
        allowFetch = false;
    }
    QString name() const override { return QStringLiteral("Library of Congress"); }

protected:
    void startFetchingWithDictionary(const QVariantMap &input) override
    {
        const bool answers = input.value(QStringLiteral("originalIsbn"), input.value(VLAttributeKey::isbn)) == answeredCode;
        answerAtStart = answers ? QVariantMap {{VLAttributeKey::title, QStringLiteral("Harbour Tales")}} : QVariantMap();
        pages = answers ? QList<Page>() : QList<Page> {{QStringLiteral("main"), QUrl(QStringLiteral("http://127.0.0.1:9/"))}};
        ScriptedFetcher::startFetchingWithDictionary(input);
    }
};

void useShotCatalogue(VLDocument *document)
{
    VLFetcherFactory::registerClass(QStringLiteral("VLFetcherBooksLOC"),
        []() -> std::unique_ptr<VLSiteFetcher> { return std::make_unique<ShotCatalogue>(); });
    GalleryShell::useBookSources(document, {QStringLiteral("Books_US_LibraryOfCongress")}, false);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumo"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    GalleryProgram::setName("vellumo_multiple_add_shot");
    const QDir folder = GalleryProgram::outputFolder(QCoreApplication::arguments());

    GalleryShell shell;
    VLLibraryWindow *window = shell.openSampleWindow(VLDocumentKind::book(), QRect(0, 0, 1100, 760));
    VLDocument *document = &window->document();
    useShotCatalogue(document);

    const QString fetching = QStringLiteral("multiple-add-fetching.png");
    GalleryProgram::making(fetching);
    VLMainMenu::actionForTag(window->menuBar(), VLMenuTag::AddMultipleItems)->trigger();
    auto *sheet = window->findChild<QDialog *>(QStringLiteral("VLMultipleItemAddController"));
    if (!sheet || !sheet->isVisible())
        fail(QStringLiteral("the command opened no multiple add sheet"));
    auto *field = sheet->findChild<QLineEdit *>(QStringLiteral("codeField"));
    auto *addToList = sheet->findChild<QPushButton *>(QStringLiteral("addToListButton"));
    auto *add = sheet->findChild<QPushButton *>(QStringLiteral("addButton"));
    if (!field || !addToList || !add)
        fail(QStringLiteral("the sheet lacks its code field or buttons"));
    for (const QString &code : {answeredCode, QStringLiteral("0441172717"), QStringLiteral("85000002")}) {
        QTest::keyClicks(field, code);
        addToList->click();
    }
    add->click();
    // The picture waits for the state it shows, not for a time: under load the first answer can take
    // longer than any fixed wait.
    const auto *model = qobject_cast<const VLMultipleAddTableModel *>(sheet->findChild<QTableView *>()->model());
    if (!model)
        fail(QStringLiteral("the sheet lacks its table"));
    const bool shown = QTest::qWaitFor([model] {
        return model->rowCount() == 3 && VLMultipleAddTableModel::isFinishedStatus(model->statusAt(0))
            && model->statusAt(1) != VLMultipleAddTableModel::newStatus;
    });
    if (!shown)
        fail(QStringLiteral("the first row was not answered while the second waited"));
    GalleryProgram::save(sheet->grab().toImage(), folder, fetching);
    sheet->reject();

    delete window;
    shell.documents.closeDocument(document);
    return 0;
}
