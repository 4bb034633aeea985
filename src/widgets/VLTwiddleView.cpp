/*
 * Shows one section of an item's details as read-only text, chosen from a pop-up. The chosen title
 * is looked up in a map that gives the item key to read and the transformer that turns the value
 * into styled text. The item comes from the nearest enclosing widget that is an item source, whose
 * notifier triggers a refresh at each change. Choosing a section binds its title, and until one is
 * bound a refresh leaves the text alone.
 */
#include "widgets/VLTwiddleView.h"

#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>
#include <array>

#include "foundation/VLFont.h"
#include "foundation/VLLook.h"
#include "foundation/VLValueTransformer.h"
#include "model/VLItem.h"
#include "platform/VLLocalizedString.h"
#include "platform/VLNotificationCenter.h"
#include "widgets/VLDetailItemSource.h"
#include "widgets/VLItemChangeNotifier.h"
#include "widgets/VLPopUpButton.h"

namespace {

// An empty transformer name means that the item's value is already a styled fragment and is shown
// as it comes.
struct SectionRow
{
    const char *titleKey;
    const char *key;
    const char *transformerName;
};

// The sections in the chooser's order. Keywords are a list of names: they take the list's own
// transformer, since the text one accepts texts only.
constexpr std::array<SectionRow, 6> sectionRows = {{
    {"description", "productDescription", "AttributedStringValueTransformer"},
    {"notes", "notes", "AttributedStringValueTransformer"},
    {"languages", "languagesAttributedString", ""},
    {"lending", "lendingAttributedString", ""},
    {"condition", "condition", "AttributedStringValueTransformer"},
    {"keywords", "keywords", "AttributedStringArrayValueTransformer"},
}};

// The localised title is both the chooser's text and the key of the section map, so both must be
// built through this function or the lookup fails.
QString sectionTitle(const SectionRow &row)
{
    return VLLocalizedString(QString::fromLatin1(row.titleKey), QStringLiteral("Detail"));
}

// An unknown transformer, or a value that is no text fragment in the end, gives an empty fragment,
// so the pane stays blank.
QTextDocumentFragment styledValue(const QVariant &value, const QString &transformerName)
{
    QVariant shown = value;
    if (!transformerName.isEmpty()) {
        const auto transformer = VLValueTransformer::valueTransformerForName(transformerName);
        shown = transformer ? transformer->transformedValue(value) : QVariant();
    }
    return shown.value<QTextDocumentFragment>();
}

} // namespace

VLTwiddleView::VLTwiddleView(QWidget *parent)
    : QWidget(parent)
    , m_popUpButton(new VLPopUpButton(this))
    , m_textView(new QTextEdit(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_popUpButton, 0, Qt::AlignLeft);
    layout->addWidget(m_textView, 1);
    m_textView->setReadOnly(true);

    // The notification reports later changes of look; the direct call after it applies the present
    // one.
    VLNotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(VLLookChangedNotification), this, [this](const VLNotification &) { applyLook(); });
    applyLook();
    m_popUpButton->addItems(sectionTitles());
    // activated comes from the user's choice and not from setCurrentIndex, so code that moves the
    // index must call selectView itself.
    connect(m_popUpButton, &QComboBox::activated, this, [this] { selectView(); });
}

VLTwiddleView::~VLTwiddleView()
{
    // The observer's function captures this view, so it must be gone before the view is.
    VLNotificationCenter::defaultCenter().removeObserver(this);
}

QStringList VLTwiddleView::sectionTitles()
{
    QStringList titles;
    for (const SectionRow &row : sectionRows)
        titles.append(sectionTitle(row));
    return titles;
}

const QMap<QString, VLTwiddleView::Section> &VLTwiddleView::sections()
{
    // Built at the first call and kept from then on, with the titles as localised at that moment.
    static const QMap<QString, Section> map = [] {
        QMap<QString, Section> sections;
        for (const SectionRow &row : sectionRows)
            sections.insert(
                sectionTitle(row), Section {QString::fromLatin1(row.key), QString::fromLatin1(row.transformerName)});
        return sections;
    }();
    return map;
}

void VLTwiddleView::applyLook()
{
    const std::shared_ptr<VLLook> look = VLLook::defaultLook();
    m_popUpButton->cell().setUsingHUD(look && look->isDark());
    m_popUpButton->cell().setTextColor(look ? look->labelActiveColor() : QColor());
    m_popUpButton->update();
}

QString VLTwiddleView::selectedViewName() const
{
    return m_popUpButton->selectedTitle();
}

// Walks outwards from the parent, so the innermost source wins; nullptr when the pane stands in
// none.
VLDetailItemSource *VLTwiddleView::enclosingItemSource() const
{
    for (QWidget *view = parentWidget(); view; view = view->parentWidget()) {
        if (auto *source = dynamic_cast<VLDetailItemSource *>(view))
            return source;
    }
    return nullptr;
}

void VLTwiddleView::selectView()
{
    const QString title = selectedViewName();
    if (!sections().contains(title))
        return;
    VLDetailItemSource *source = enclosingItemSource();
    if (!source)
        return;
    m_textView->setFont(VLFont::fontWithName(QStringLiteral("Helvetica"), 10));
    // The title is bound before the refresh, which reads it to find the section. An unknown title
    // or a missing source returns earlier and leaves the former binding and text in place.
    m_boundTitle = title;
    follow(source);
    refresh();
}

// Picks the first section that no other pane named in the list shows: with the first two titles
// taken, index 2. With all of them taken it settles for the last section, and with an empty list
// the loop stops at index 0.
void VLTwiddleView::handlePriorViewNames(const QStringList &priorViewNames)
{
    if (priorViewNames.isEmpty())
        m_popUpButton->setCurrentIndex(0);
    for (int index = 0; index < m_popUpButton->count(); ++index) {
        if (!priorViewNames.contains(m_popUpButton->itemText(index))) {
            m_popUpButton->setCurrentIndex(index);
            selectView();
            return;
        }
    }
    if (!priorViewNames.isEmpty())
        m_popUpButton->setCurrentIndex(m_popUpButton->count() - 1);
    selectView();
}

void VLTwiddleView::updateForNewView()
{
    VLDetailItemSource *source = enclosingItemSource();
    if (!source)
        return;
    // From here on refresh also enables the chooser when there is an item and disables it when
    // there is none.
    m_followsEnabled = true;
    follow(source);
    refresh();
}

void VLTwiddleView::stopFollowing()
{
    disconnect(m_connection);
    m_source = nullptr;
    m_notifier = nullptr;
    // Without a bound title a later refresh does not touch the text; a section must be selected
    // again before the pane shows an item.
    m_boundTitle.clear();
    m_followsEnabled = false;
}

void VLTwiddleView::follow(VLDetailItemSource *source)
{
    // Following the same source twice must not connect twice, or each change would refresh the
    // text twice. If its notifier has gone, the connection is made anew.
    if (source == m_source && m_notifier)
        return;
    disconnect(m_connection);
    m_source = source;
    m_notifier = source->itemChangeNotifier();
    if (m_notifier)
        m_connection = connect(m_notifier, &VLItemChangeNotifier::itemChanged, this, &VLTwiddleView::refresh);
}

void VLTwiddleView::refresh()
{
    // The source is a view around the pane; its notifier going away means the source has gone.
    VLItem *item = m_notifier && m_source ? m_source->shownItem() : nullptr;
    if (m_followsEnabled)
        m_popUpButton->setEnabled(item != nullptr);
    if (m_boundTitle.isEmpty())
        return;
    const Section section = sections().value(m_boundTitle);
    // Clearing comes first, since insertFragment adds to what is there; with no item the pane is
    // left empty.
    m_textView->clear();
    if (item)
        m_textView->textCursor().insertFragment(styledValue(item->value(section.key), section.transformerName));
}
