/*
 * Lets the person pick a kind of library and carries the choice through to a finished package.
 * ok() stores the kind's extension and opens the save step; its answer goes to savePathChosen(),
 * which refuses an open library, asks before replacing something, or goes straight to
 * createPackage(). Success closes the chooser and emits libraryCreated(), while a failure leaves
 * it open for another try. No step waits in a nested loop: each goes on from a callback or signal,
 * so m_extension carries the kind between them.
 */
#include "app/VLNewDocumentSelectionController.h"

#include <QButtonGroup>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "app/VLPackageSaveDialog.h"
#include "document/VLDocumentKind.h"
#include "platform/VLLocalizedString.h"
#include "widgets/AlertCategory.h"
#include "widgets/VLInfoHeaderView.h"
#include "widgets/ViewCategory.h"

namespace {

constexpr int dialogWidth = 320;
constexpr int headerTop = 14;
constexpr int headerHeight = 22;
constexpr int rowHeight = 26;
constexpr int margin = 20;
constexpr int buttonHeight = 32;
constexpr double minimumButtonWidth = 90;

} // namespace

// The position in the list is the tag, which the constructor also uses as the button's id, so the
// order here decides both the rows and what selectedTag() means.
const QList<VLNewDocumentSelectionController::Kind> &VLNewDocumentSelectionController::kinds()
{
    static const QList<Kind> kinds = {
        {"Books", VLDocumentKind::book().packageExtension},
        {"Music", VLDocumentKind::album().packageExtension},
        {"Movies", VLDocumentKind::movie().packageExtension},
        {"Comics", VLDocumentKind::comic().packageExtension},
    };
    return kinds;
}

VLNewDocumentSelectionController &VLNewDocumentSelectionController::sharedInstance()
{
    // Kept for the whole run, like the program's other shared windows.
    static QPointer<VLNewDocumentSelectionController> shared;
    // The QPointer turns null if the chooser is ever deleted, and the next call then makes a new
    // one.
    if (!shared)
        shared = new VLNewDocumentSelectionController;
    return *shared;
}

VLNewDocumentSelectionController::VLNewDocumentSelectionController(QWidget *parent)
    : QDialog(parent)
    , m_savePanel(std::make_unique<VLPackageSaveDialog>())
{
    setWindowTitle(VLLocalizedString(QStringLiteral("New Library")));
    m_headerView = new VLInfoHeaderView(this);
    m_headerView->setTitle(VLLocalizedString(QStringLiteral("Select Library Type")));
    m_headerView->setGeometry(margin, headerTop, dialogWidth - 2 * margin, headerHeight);

    m_documentTypeMatrix = new QButtonGroup(this);
    // The first row starts at 14 + 22 + 10 = 46. Four rows of 26 end at 150, the buttons start 16
    // lower at 166, and the dialog is 166 + 32 + 20 = 218 high.
    int y = headerTop + headerHeight + 10;
    for (qsizetype tag = 0; tag < kinds().size(); ++tag) {
        auto *field = new QRadioButton(VLLocalizedString(QString::fromUtf8(kinds().at(tag).labelKey)), this);
        field->setGeometry(margin + 10, y, dialogWidth - 2 * margin - 10, rowHeight);
        // Keys go first to the widget with the focus, so each button needs the filter as well as
        // the dialog.
        field->installEventFilter(this);
        m_documentTypeMatrix->addButton(field, int(tag));
        m_documentTypeFields.append(field);
        y += rowHeight;
    }

    y += 16;
    m_cancelButton = new QPushButton(this);
    m_okButton = new QPushButton(this);
    m_okButton->setDefault(true);
    m_cancelButton->setGeometry(0, y, 0, buttonHeight);
    m_okButton->setGeometry(dialogWidth - margin - 1, y, 1, buttonHeight);
    // An auto-default button becomes the default when focused; Enter on Cancel would then cancel
    // instead of confirming.
    m_cancelButton->setAutoDefault(false);
    VLCategory::passLeftString(VLLocalizedString(QStringLiteral("Cancel")), VLLocalizedString(QStringLiteral("OK")),
        m_cancelButton, m_okButton, minimumButtonWidth);
    for (QPushButton *button : {m_cancelButton, m_okButton}) {
        button->resize(button->width(), buttonHeight);
        button->installEventFilter(this);
    }
    connect(m_cancelButton, &QPushButton::clicked, this, &VLNewDocumentSelectionController::cancel);
    connect(m_okButton, &QPushButton::clicked, this, &VLNewDocumentSelectionController::ok);
    setFixedSize(dialogWidth, y + buttonHeight + margin);
    installEventFilter(this);
    // Last, because it needs the radio buttons in their group.
    clear();
}

// Defined here because the header only declares VLPackageSavePanel, and unique_ptr needs the full
// type to delete it.
VLNewDocumentSelectionController::~VLNewDocumentSelectionController() = default;

int VLNewDocumentSelectionController::selectedTag() const
{
    return m_documentTypeMatrix->checkedId();
}

void VLNewDocumentSelectionController::setSavePanel(std::unique_ptr<VLPackageSavePanel> panel)
{
    m_savePanel = std::move(panel);
}

void VLNewDocumentSelectionController::clear()
{
    select(0);
}

void VLNewDocumentSelectionController::run()
{
    clear();
    // Application-modal without a nested loop: open() would make a window without a parent modal
    // to nothing.
    setWindowModality(Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

void VLNewDocumentSelectionController::cancel()
{
    // Names the base class on purpose: the override of reject() calls cancel(), so a plain
    // reject() would recurse without end.
    QDialog::reject();
}

// QDialog calls this for Escape and for closing the window, so both take the same way as the
// Cancel button.
void VLNewDocumentSelectionController::reject()
{
    cancel();
}

void VLNewDocumentSelectionController::ok()
{
    const int tag = selectedTag();
    // With no kind chosen the tag is -1, and OK then acts as Cancel.
    if (tag < 0 || tag >= kinds().size()) {
        cancel();
        return;
    }
    m_extension = kinds().at(tag).extension;
    // The answer may come after the chooser is gone; the guarded pointer then makes the callback
    // do nothing.
    QPointer<VLNewDocumentSelectionController> self(this);
    m_savePanel->begin(this, m_extension, [self](const QString &path) {
        // A cancelled save step leaves the chooser as it was.
        if (self && !path.isEmpty())
            self->savePathChosen(path);
    });
}

// The focus follows the choice, also away from OK or Cancel. A row without a button changes
// nothing.
void VLNewDocumentSelectionController::select(int row)
{
    QAbstractButton *field = m_documentTypeMatrix->button(row);
    if (!field)
        return;
    field->setChecked(true);
    field->setFocus();
}

// Wraps at both ends: with four rows, Up goes from 2 to 1 and from 0 to 3, and Down or Tab goes
// from 3 to 0. With nothing chosen (-1) either direction starts at 0. Other keys answer false and
// keep their usual effect.
bool VLNewDocumentSelectionController::moveSelection(int key)
{
    const int rows = int(m_documentTypeFields.size());
    const int row = selectedTag();
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        select(row < 0 ? 0 : (row == 0 || row >= rows ? rows - 1 : row - 1));
        return true;
    case Qt::Key_Down:
    case Qt::Key_Right:
    case Qt::Key_Tab:
        select(row >= 0 && row < rows - 1 ? row + 1 : 0);
        return true;
    default:
        return false;
    }
}

bool VLNewDocumentSelectionController::eventFilter(QObject *watched, QEvent *event)
{
    // Before the buttons' own arrow and Tab handling, which would move the focus instead.
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Arrow keys of the number pad carry KeypadModifier, so they count as plain. Combinations
        // such as Shift+Tab pass on to Qt's own handling.
        if (key->modifiers() == Qt::NoModifier || key->modifiers() == Qt::KeypadModifier) {
            if (moveSelection(key->key()))
                return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void VLNewDocumentSelectionController::savePathChosen(const QString &chosenPath)
{
    // The extension decides the kind when the library opens.
    const QString path = VLPackageSaveDialog::withExtension(chosenPath, m_extension);
    const QFileInfo target(path);
    // The open library would stay what the program shows under that name.
    if (m_isLibraryOpen && m_isLibraryOpen(path)) {
        showFailure(
            VLLocalizedString(QStringLiteral("“%1” is open. Close it before replacing it.")).arg(target.fileName()));
        return;
    }
    // exists() follows links and is false for one whose target is missing; isSymLink() catches
    // that case, as the name is taken all the same.
    if (target.exists() || target.isSymLink())
        askToReplace(path);
    else
        createPackage(path, false);
}

void VLNewDocumentSelectionController::askToReplace(const QString &path)
{
    auto *question = new QMessageBox(this);
    question->setIcon(QMessageBox::Warning);
    question->setText(VLLocalizedString(QStringLiteral("“%1” already exists. Do you want to replace it?"))
                          .arg(QFileInfo(path).fileName()));
    question->setInformativeText(
        VLLocalizedString(QStringLiteral("The library that is there now is moved to the trash.")));
    QPushButton *replace
        = question->addButton(VLLocalizedString(QStringLiteral("Replace")), QMessageBox::DestructiveRole);
    question->addButton(QMessageBox::Cancel);
    // Enter must not replace by accident, so the harmless button is the default.
    question->setDefaultButton(QMessageBox::Cancel);
    question->setWindowModality(Qt::WindowModal);
    question->setAttribute(Qt::WA_DeleteOnClose);
    // Compares the button itself, as one with a custom text has no standard result code. The path
    // is captured by value because open() returns before the answer comes.
    connect(question, &QMessageBox::finished, this, [this, question, replace, path] {
        if (question->clickedButton() == replace)
            createPackage(path, true);
    });
    question->open();
}

void VLNewDocumentSelectionController::createPackage(const QString &path, bool replace)
{
    QString error;
    if (!m_creator.create(path, replace, &error)) {
        showFailure(error);
        return;
    }
    // Closes the chooser before the signal, so that receivers do not run beneath an
    // application-modal window.
    accept();
    Q_EMIT libraryCreated(path);
}

void VLNewDocumentSelectionController::showFailure(const QString &reason)
{
    QMessageBox *alert = VLCategory::warningAlertWithTitle(
        VLLocalizedString(QStringLiteral("The library could not be created.")), reason, this);
    // Blocks only the chooser, which stays open behind the alert with its choice kept.
    alert->setWindowModality(Qt::WindowModal);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->open();
}
