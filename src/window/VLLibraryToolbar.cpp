/*
 * Builds a library window's toolbar from a list of identifiers and keeps the user's arrangement
 * and its visibility in the user defaults. The constructor and setItemIdentifiers both go through
 * fill, which empties the toolbar, drops what the window does not offer, gets an action for each
 * remaining identifier from makeAction and then validates them. Item actions are created once and
 * reused, while spaces are made anew at each filling. The owner decides which items exist, whether
 * they are enabled and what a click does.
 */
#include "window/VLLibraryToolbar.h"

#include <QAction>
#include <QIcon>
#include <QPixmap>
#include <QToolBar>
#include <QWidgetAction>

#include "platform/VLLocalizedString.h"
#include "platform/VLUserDefaults.h"
#include "widgets/VLNamedImages.h"
#include "window/VLLibraryToolbarOwner.h"

const QString VLLibraryToolbar::defaultsKey = QStringLiteral("Vell Toolbar");
const QString VLLibraryToolbar::itemIdentifiersKey = QStringLiteral("itemIdentifiers");
const QString VLLibraryToolbar::isShownKey = QStringLiteral("isShown");

// These texts are written to the user defaults as they stand. If one is changed, kept arrangements
// no longer match it and fill drops that item.
const QString VLLibraryToolbar::addItemIdentifier = QStringLiteral("Add New Book ToolbarItem");
const QString VLLibraryToolbar::getInfoIdentifier = QStringLiteral("Get Info ToolbarItem");
const QString VLLibraryToolbar::addListIdentifier = QStringLiteral("Add New Book List ToolbarItem");
const QString VLLibraryToolbar::addMultipleIdentifier = QStringLiteral("Add Multiple Books ToolbarItem");
const QString VLLibraryToolbar::printIdentifier = QStringLiteral("Print Books ToolbarItem");
const QString VLLibraryToolbar::importIdentifier = QStringLiteral("Import Books ToolbarItem");
const QString VLLibraryToolbar::exportIdentifier = QStringLiteral("Export Books ToolbarItem");
const QString VLLibraryToolbar::showDetailIdentifier = QStringLiteral("Show Detail ToolbarItem");
const QString VLLibraryToolbar::showOptionsIdentifier = QStringLiteral("Show Options ToolbarItem");
const QString VLLibraryToolbar::playGameIdentifier = QStringLiteral("Play Game ToolbarItem");
const QString VLLibraryToolbar::searchIdentifier = QStringLiteral("Search Books ToolbarItem");
const QString VLLibraryToolbar::spaceIdentifier = QStringLiteral("Space ToolbarItem");
const QString VLLibraryToolbar::flexibleSpaceIdentifier = QStringLiteral("Flexible Space ToolbarItem");
const QString VLLibraryToolbar::separatorIdentifier = QStringLiteral("Separator ToolbarItem");

namespace {

constexpr int iconSide = 32;
constexpr int fixedSpaceWidth = 16;

} // namespace

const QStringList &VLLibraryToolbar::allowedItemIdentifiers()
{
    // The list copies the identifier constants on the first call, so it must not be asked for
    // while static objects are still being initialized.
    static const QStringList identifiers {addItemIdentifier, getInfoIdentifier, addListIdentifier,
        addMultipleIdentifier, printIdentifier, importIdentifier, exportIdentifier, showDetailIdentifier,
        showOptionsIdentifier, playGameIdentifier, spaceIdentifier, flexibleSpaceIdentifier, separatorIdentifier,
        searchIdentifier};
    return identifiers;
}

const QStringList &VLLibraryToolbar::defaultItemIdentifiers()
{
    static const QStringList identifiers {addItemIdentifier, addListIdentifier, addMultipleIdentifier, printIdentifier,
        exportIdentifier, showDetailIdentifier, showOptionsIdentifier, flexibleSpaceIdentifier, searchIdentifier};
    return identifiers;
}

const VLLibraryToolbar::Item *VLLibraryToolbar::item(const QString &identifier)
{
    // Print and Options have no "%1" and use one picture for every kind. Search has neither tool
    // tip nor picture because makeAction answers with the search field's action before reading its
    // entry.
    static const QList<Item> items {
        {addItemIdentifier, QStringLiteral("Add"), QStringLiteral("Add"), QStringLiteral("Add Item"),
            QStringLiteral("Add-%1")},
        {addListIdentifier, QStringLiteral("Add List"), QStringLiteral("Add List"), QStringLiteral("Add List"),
            QStringLiteral("AddList-%1")},
        {addMultipleIdentifier, QStringLiteral("Add Multiple"), QStringLiteral("Add Multiple"),
            QStringLiteral("Add Multiple Items"), QStringLiteral("AddMultiple-%1")},
        {printIdentifier, QStringLiteral("Print"), QStringLiteral("Print"), QStringLiteral("Print"),
            QStringLiteral("Print")},
        {searchIdentifier, QStringLiteral("Search"), QStringLiteral("Search"), QString(), QString()},
        {exportIdentifier, QStringLiteral("Export"), QStringLiteral("Export"), QStringLiteral("Export"),
            QStringLiteral("Export-%1")},
        {showDetailIdentifier, QStringLiteral("Detail"), QStringLiteral("Detail"), QStringLiteral("Detail"),
            QStringLiteral("ShowDetails-%1")},
        {showOptionsIdentifier, QStringLiteral("Options"), QStringLiteral("Options"), QStringLiteral("Options"),
            QStringLiteral("Options")},
        {importIdentifier, QStringLiteral("Import"), QStringLiteral("Import"), QStringLiteral("Import"),
            QStringLiteral("Import-%1")},
        {getInfoIdentifier, QStringLiteral("Get Info"), QStringLiteral("Get Info"), QStringLiteral("Get Info"),
            QStringLiteral("Edit-%1")},
        {playGameIdentifier, QStringLiteral("Play Game"), QStringLiteral("Play Game"), QStringLiteral("Play Game"),
            QStringLiteral("Game-%1")},
    };
    for (const Item &entry : items) {
        // The table is static, so the pointer stays valid for the rest of the program.
        if (entry.identifier == identifier)
            return &entry;
    }
    return nullptr;
}

bool VLLibraryToolbar::isSpace(const QString &identifier)
{
    return identifier == spaceIdentifier || identifier == flexibleSpaceIdentifier || identifier == separatorIdentifier;
}

VLLibraryToolbar::VLLibraryToolbar(QToolBar &toolbar, VLLibraryToolbarOwner &owner, VLUserDefaults &defaults)
    : QObject(&toolbar)
    , m_toolbar(toolbar)
    , m_owner(owner)
    , m_defaults(defaults)
{
    m_toolbar.setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_toolbar.setIconSize(QSize(iconSide, iconSide));
    // The action owns the search field from now on, shown or not.
    m_searchAction = new QWidgetAction(this);
    m_searchAction->setObjectName(searchIdentifier);
    m_searchAction->setText(VLLocalizedString(item(searchIdentifier)->label));
    m_searchAction->setDefaultWidget(m_owner.toolbarSearchField());
    // Filling already asks the owner which items it answers and which are enabled, so the owner
    // must be ready for those calls at construction. Nothing is stored here; the kept arrangement
    // is rewritten only on a change.
    fill(keptItemIdentifiers());
    const QVariantMap kept = m_defaults.dictionaryForKey(defaultsKey);
    // The toolbar is shown unless the defaults explicitly say otherwise.
    m_toolbar.setVisible(!kept.contains(isShownKey) || kept.value(isShownKey).toBool());
}

VLLibraryToolbar::~VLLibraryToolbar() = default;

QStringList VLLibraryToolbar::offeredItemIdentifiers() const
{
    QStringList offered;
    for (const QString &identifier : allowedItemIdentifiers()) {
        // Spaces and the search field are offered without asking the owner.
        if (isSpace(identifier) || identifier == searchIdentifier || m_owner.answersToolbarItem(identifier))
            offered.append(identifier);
    }
    return offered;
}

QStringList VLLibraryToolbar::keptItemIdentifiers() const
{
    const QVariantMap kept = m_defaults.dictionaryForKey(defaultsKey);
    // The key's presence is tested, not the list's length: an empty kept list is a choice and
    // gives an empty toolbar.
    if (!kept.contains(itemIdentifiersKey))
        return defaultItemIdentifiers();
    return kept.value(itemIdentifiersKey).toStringList();
}

void VLLibraryToolbar::setItemIdentifiers(const QStringList &identifiers)
{
    // Filling comes first because store writes m_shown, so only the identifiers actually accepted
    // are kept.
    fill(identifiers);
    store();
}

bool VLLibraryToolbar::isShown() const
{
    // isVisible() would be false whenever the window itself is not on screen, and store would then
    // keep the toolbar as hidden. isHidden() reports the toolbar's own state.
    return !m_toolbar.isHidden();
}

void VLLibraryToolbar::setShown(bool shown)
{
    m_toolbar.setVisible(shown);
    store();
}

void VLLibraryToolbar::store()
{
    // Both values are written as one dictionary, so changing either one also rewrites the other
    // from its current state.
    m_defaults.setObject(
        defaultsKey, QVariantMap {{itemIdentifiersKey, QVariant(m_shown).toList()}, {isShownKey, isShown()}});
}

void VLLibraryToolbar::fill(const QStringList &identifiers)
{
    // removeAction only detaches an action and does not delete it, so the item actions remain
    // available for reuse. The loop runs over a copy of the list, which makes removal during it
    // possible.
    for (QAction *action : m_toolbar.actions())
        m_toolbar.removeAction(action);
    // Spaces are not reused and would pile up with each filling if they were not deleted here.
    // Deleting a gap also deletes its filler widget.
    for (const QPointer<QAction> &space : std::as_const(m_spaces))
        delete space;
    m_spaces.clear();
    m_shown.clear();
    const QStringList offered = offeredItemIdentifiers();
    for (const QString &identifier : identifiers) {
        // Only spaces may repeat: Add, Space, Add, Space becomes Add, Space, Space.
        if (!offered.contains(identifier) || (!isSpace(identifier) && m_shown.contains(identifier)))
            continue;
        QAction *action = makeAction(identifier);
        if (!action)
            continue;
        m_toolbar.addAction(action);
        m_shown.append(identifier);
    }
    // A new action starts out enabled, so its real state has to be asked for right after filling.
    validateItems();
}

QAction *VLLibraryToolbar::makeAction(const QString &identifier)
{
    // Each call makes a new action for a space, because a toolbar shows the same action only once.
    if (identifier == separatorIdentifier || identifier == spaceIdentifier || identifier == flexibleSpaceIdentifier) {
        QAction *space = nullptr;
        if (identifier == separatorIdentifier) {
            space = new QAction(this);
            space->setSeparator(true);
        } else {
            auto *gap = new QWidgetAction(this);
            auto *filler = new QWidget;
            // The expanding filler takes up the spare width and pushes what follows towards the
            // far end; the plain space keeps its fixed width.
            if (identifier == flexibleSpaceIdentifier)
                filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            else
                filler->setFixedWidth(fixedSpaceWidth);
            // The gap takes ownership of the filler, which has no parent until then.
            gap->setDefaultWidget(filler);
            space = gap;
        }
        space->setObjectName(identifier);
        // Remembered so that the next filling can delete it.
        m_spaces.append(space);
        return space;
    }
    if (identifier == searchIdentifier)
        return m_searchAction;
    // Reusing the action also keeps its single connection, so one click performs the item once.
    // The pointer turns null if the action was deleted elsewhere, and a new one is then built.
    if (QAction *kept = m_actions.value(identifier))
        return kept;
    const Item *entry = item(identifier);
    if (!entry)
        return nullptr;
    auto *action = new QAction(VLLocalizedString(entry->label), this);
    action->setObjectName(identifier);
    action->setToolTip(VLLocalizedString(entry->toolTip));
    action->setIconText(VLLocalizedString(entry->label));
    // The placeholder is tested first because arg() warns about a text without one. For a type
    // "Book", "Add-%1" becomes "Add-Book".
    const QString imageName
        = entry->image.contains(QLatin1String("%1")) ? entry->image.arg(m_owner.toolbarItemType()) : entry->image;
    QIcon icon;
    // One pixmap each for normal and double density screens; if neither image is found, the icon
    // stays empty and the button shows its text alone.
    for (qreal ratio : {1.0, 2.0}) {
        const QImage image = VLNamedImages::image(imageName, QSize(iconSide, iconSide), ratio);
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    action->setIcon(icon);
    action->setProperty("imageName", imageName);
    // The identifier is captured by value, since the reference passed in may be gone by the time
    // of the click.
    connect(action, &QAction::triggered, this, [this, identifier] { m_owner.performToolbarItem(identifier); });
    m_actions.insert(identifier, action);
    return action;
}

void VLLibraryToolbar::validateItems()
{
    for (const QString &identifier : std::as_const(m_shown)) {
        // Spaces and the search field are not in m_actions, so the lookup gives null and their
        // state is left alone.
        if (QAction *action = m_actions.value(identifier))
            action->setEnabled(m_owner.validateToolbarItem(identifier));
    }
}

QAction *VLLibraryToolbar::actionForIdentifier(const QString &identifier) const
{
    // m_actions still holds items taken off the toolbar, so what is shown has to be checked first.
    // For a shown space the final lookup finds nothing and gives null.
    if (!m_shown.contains(identifier))
        return nullptr;
    if (identifier == searchIdentifier)
        return m_searchAction;
    return m_actions.value(identifier);
}
