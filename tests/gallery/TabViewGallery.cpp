/*
 * Builds the widgets for one group of gallery pictures, each frozen in a chosen state so that a
 * picture does not depend on timing. The entries at the end pair a name and a size with functions
 * that make a new widget whenever they are called, so no widget exists until its state is asked
 * for. Animated widgets are started and then set by hand to a fixed time or position. The detail
 * panes all show one book, kept in a temporary library that is made on first use and lives until
 * the program ends.
 */
#include "TabViewGallery.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>
#include <QVariantAnimation>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "foundation/VLValueTransformer.h"
#include "model/VLItem.h"
#include "model/VLLibraryModel.h"
#include "model/VLManagedObjectContext.h"
#include "platform/store/VLObjectModel.h"
#include "widgets/VLDetailItemSource.h"
#include "widgets/VLGradientTextView.h"
#include "widgets/VLIndeterminateProgressIndicator.h"
#include "widgets/VLItemChangeNotifier.h"
#include "widgets/VLPopUpButton.h"
#include "widgets/VLProgressIndicator.h"
#include "widgets/VLTabView.h"
#include "widgets/VLTwiddleView.h"

namespace {

// Used both to size the view and as the size of its gallery entry, so the two agree.
const QSize tabViewSize(160, 70);

// A plain coloured page with a centred title. The strong, different colours make it visible how
// much of each page is mixed into a dissolve.
QWidget *tabPage(const QString &title, const QColor &color)
{
    auto *page = new QLabel(title);
    page->setAlignment(Qt::AlignCenter);
    // Without this a label leaves its background unpainted and the Window colour set below would
    // not show.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::WindowText, Qt::white);
    page->setPalette(palette);
    return page;
}

// The moments of a dissolve to be pictured. ChangedMidFade chooses a third page while the fade
// from the first to the second is still under way.
enum class Fade { OldPage, HalfWay, ChangedMidFade, NewPage };

// Makes a three-page view and brings its fade to the wanted moment by setting the animation's time
// instead of waiting for it.
QWidget *tabView(Fade fade)
{
    auto *view = new VLTabView;
    view->resize(tabViewSize);
    view->addWidget(tabPage(QStringLiteral("First page"), QColor(176, 58, 46)));
    view->addWidget(tabPage(QStringLiteral("Second page"), QColor(40, 90, 160)));
    view->addWidget(tabPage(QStringLiteral("Third page"), QColor(30, 130, 76)));
    // Returns before any other page is selected, so the first page is shown with no fade begun.
    if (fade == Fade::OldPage)
        return view;
    view->selectIndex(1);
    if (fade == Fade::ChangedMidFade) {
        // Puts the first fade at 500 ms before the third page is selected, so that the new fade
        // starts from a mixture of the first two pages and not from a finished page.
        view->animation()->setCurrentTime(500);
        view->selectIndex(2);
    }
    // NewPage jumps to the end of the animation, whatever its duration; HalfWay and ChangedMidFade
    // stop at 500 ms of the latest fade.
    view->animation()->setCurrentTime(fade == Fade::NewPage ? view->animation()->duration() : 500);
    return view;
}

// Reports to standard error and ends the program with status 1. Callers rely on it not returning
// and have no error path of their own.
[[noreturn]] void fail(const char *what, const QString &error)
{
    std::fprintf(stderr, "vellumo_gallery: %s: %s\n", what, qPrintable(error));
    std::exit(1);
}

// A library of one book for the detail panes, made once in a temporary package.
VLItem *sampleItem()
{
    // Static locals are destroyed in reverse order, so the context goes before the folder that
    // holds its data file.
    static QTemporaryDir folder;
    static std::unique_ptr<VLManagedObjectContext> context;
    static VLItem *item = nullptr;
    // Later calls get the same item, so a change made to it for one pane would show in the others.
    if (item)
        return item;
    VLValueTransformer::registerStandardTransformers();
    context = std::make_unique<VLManagedObjectContext>();
    context->setDocumentPath(folder.path());
    QString error;
    // The store file has to exist before openLibrary can open it; the document path set above
    // decides where it lies.
    if (!VLLibraryModel::createEmptyStore(context->dataFilePath(), &error))
        fail("cannot make the sample library", error);
    if (!context->openLibrary(&error))
        fail("cannot open the sample library", error);
    // Enters the library's existing objects in the context's oid dictionary before the book is
    // inserted. Abstract entities, entities without an oid and the item entities are passed over.
    for (const VLEntityDescription *entity : VLLibraryModel::objectModel().entities()) {
        if (!entity->isAbstract() && entity->attribute(QStringLiteral("oid"))
            && !entity->isKindOf(QStringLiteral("VLItem")))
            context->updateOidObjectDictionaryWithObjects(context->fetch({entity->name()}), entity->name());
    }
    item = context->insertNewObject<VLItem>(QStringLiteral("VLBook"));
    item->setValue(QStringLiteral("productDescription"),
        QStringLiteral("A voyage along the coast, told by the ship's cook in letters home."));
    item->setValue(QStringLiteral("keywords"), QStringList {QStringLiteral("sea"), QStringLiteral("letters")});
    return item;
}

// The detail view's part for the gallery: it shows one item or none.
class SampleItemSource : public QWidget, public VLDetailItemSource
{
public:
    // A null item is allowed and stands for a detail view with nothing to show.
    explicit SampleItemSource(VLItem *item)
        : m_item(item)
    {
    }

    VLItem *shownItem() const override { return m_item; }
    VLItemChangeNotifier *itemChangeNotifier() override { return &m_notifier; }

private:
    // Not owned: the same sample item is handed to several sources, and none of them deletes it.
    VLItem *m_item;
    VLItemChangeNotifier m_notifier;
};

// Returns the source widget, which as parent owns both the gradient background and the pane. The
// pane is created second and so lies on top, with a margin of 4 pixels: 4 + 192 + 4 is 200 and 4 +
// 82 + 4 is 90, the size of the gallery entry.
QWidget *twiddlePane(const QStringList &neighbours, bool withItem)
{
    auto *source = new SampleItemSource(withItem ? sampleItem() : nullptr);
    auto *background = new VLGradientTextView(source);
    background->setGeometry(0, 0, 200, 90);
    auto *pane = new VLTwiddleView(source);
    pane->setGeometry(4, 4, 192, 82);
    // The neighbours' section names are handed over before the update, so that they are known when
    // the pane settles on what to show.
    pane->handlePriorViewNames(neighbours);
    pane->updateForNewView();
    return source;
}

// Sets the maximum before the value, so that the value is never measured against the indicator's
// default maximum.
QWidget *progressIndicator(double value, double maximum)
{
    auto *indicator = new VLProgressIndicator;
    indicator->setMaxValue(maximum);
    indicator->setDoubleValue(value);
    return indicator;
}

QWidget *spinner(unsigned counter)
{
    // In a holder, so that starting it shows no window of its own.
    auto *holder = new QWidget;
    auto *indicator = new VLIndeterminateProgressIndicator(holder);
    indicator->resize(30, 30);
    indicator->startAnimation();
    // With the timer stopped after the start, the indicator stays in its animating state but no
    // tick can move it from the position set next.
    indicator->animationTimer()->stop();
    indicator->setCounter(counter);
    return holder;
}

QWidget *gradientTextView()
{
    auto *view = new VLGradientTextView;
    view->setPlainText(QStringLiteral("Text on the look's detail gradient."));
    return view;
}

// The states carry no size, so one list serves both the thin and the rounded bar. The last one, 50
// with a maximum of 0, shows the bar when no fraction can be worked out.
QList<GalleryState> progressStates()
{
    return {
        {QStringLiteral("0 of 100"), [] { return progressIndicator(0, 100); }},
        {QStringLiteral("2 of 100"), [] { return progressIndicator(2, 100); }},
        {QStringLiteral("3 of 100"), [] { return progressIndicator(3, 100); }},
        {QStringLiteral("50 of 100"), [] { return progressIndicator(50, 100); }},
        {QStringLiteral("100 of 100"), [] { return progressIndicator(100, 100); }},
        {QStringLiteral("maximum 0"), [] { return progressIndicator(50, 0); }},
    };
}

} // namespace

QList<GalleryEntry> tabViewGalleryEntries()
{
    QList<GalleryState> spinnerStates;
    // The counter is captured by value because the function is called after this loop has ended.
    // The six states are positions 0 to 5.
    for (unsigned counter = 0; counter < 6; ++counter)
        spinnerStates.append({QStringLiteral("position %1").arg(counter), [counter] { return spinner(counter); }});
    return {
        {QStringLiteral("tab-view"), QStringLiteral("VLTabView dissolving between pages"), tabViewSize,
            {
                {QStringLiteral("old page"), [] { return tabView(Fade::OldPage); }},
                {QStringLiteral("half way"), [] { return tabView(Fade::HalfWay); }},
                {QStringLiteral("changed mid-fade, half way"), [] { return tabView(Fade::ChangedMidFade); }},
                {QStringLiteral("new page"), [] { return tabView(Fade::NewPage); }},
            }},
        {QStringLiteral("twiddle-view"), QStringLiteral("VLTwiddleView on the detail gradient"), QSize(200, 90),
            {
                {QStringLiteral("description"), [] { return twiddlePane({}, true); }},
                {QStringLiteral("keywords"),
                    [] { return twiddlePane(VLTwiddleView::sectionTitles().mid(0, 5), true); }},
                {QStringLiteral("no item: chooser disabled"), [] { return twiddlePane({}, false); }},
            }},
        {QStringLiteral("progress-thin"), QStringLiteral("VLProgressIndicator, thin (100 x 8)"), QSize(100, 8),
            progressStates(), 2},
        {QStringLiteral("progress-rounded"), QStringLiteral("VLProgressIndicator, rounded (100 x 20)"), QSize(100, 20),
            progressStates(), 2},
        {QStringLiteral("spinner"), QStringLiteral("VLIndeterminateProgressIndicator, 30 x 30"), QSize(30, 30),
            spinnerStates, 2},
        {QStringLiteral("gradient-text-view"), QStringLiteral("VLGradientTextView"), QSize(200, 60),
            {{QStringLiteral("with text"), [] { return gradientTextView(); }}}},
    };
}
