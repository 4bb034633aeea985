#pragma once

#include <QList>
#include <QPointer>

#include "widgets/VLGradientPanel.h"
#include "window/VLSmartListEntryOwner.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QScrollArea;
class QVBoxLayout;
class VLDocument;
class VLPanelHeaderView;
class VLPopUpButton;
class VLSmartList;
class VLSmartListEntryController;

// The sheet in which the user makes a new smart list or changes one: its name, whether all or any
// of its criteria must hold, and one criterion row per rule. Open it with open() on the library's
// window; save() finishes it with 1 once the list, its members and its expiration are stored, and
// cancel() with 0, leaving the library as it was.
class VLSmartListController : public VLGradientPanel, public VLSmartListEntryOwner
{
    Q_OBJECT

public:
    static constexpr qreal headerHeight = 67.0;

    // Edits the smart list, or makes a new one for none. The window is the library's.
    VLSmartListController(VLDocument &document, VLSmartList *smartList, QWidget *window);
    ~VLSmartListController() override;

    VLSmartList *smartList() const { return m_smartList; }
    const QList<VLSmartListEntryController *> &entryControllers() const { return m_entryControllers; }
    // 0 when every criterion must hold, 1 when any suffices.
    int andOrFlag() const { return m_andOrFlag; }
    VLPanelHeaderView *panelHeaderView() const { return m_panelHeaderView; }
    QLineEdit *nameField() const { return m_nameField; }
    VLPopUpButton *andOrPopUpButton() const { return m_andOrPopUpButton; }
    QScrollArea *box() const { return m_box; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *saveButton() const { return m_saveButton; }

    void addEntry(VLSmartListEntryController *sender) override;
    void removeEntry(VLSmartListEntryController *entry) override;
    void clickAndOrButton();

    void save();
    void cancel();
    // Escape cancels.
    void reject() override;

private:
    void setUpInitialEntry();
    void handleSmartList();
    VLSmartListEntryController *appendEntry();
    void updateRemoveButtons();
    void updateSaveButton();
    void fitToRows();

    VLDocument &m_document;
    VLSmartList *m_smartList;
    QList<VLSmartListEntryController *> m_entryControllers;
    int m_andOrFlag = 0;

    VLPanelHeaderView *m_panelHeaderView;
    QLabel *m_nameLabel;
    QLineEdit *m_nameField;
    QLabel *m_condition1Label;
    VLPopUpButton *m_andOrPopUpButton;
    QLabel *m_condition2Label;
    QScrollArea *m_box;
    QVBoxLayout *m_stackView;
    QPushButton *m_cancelButton;
    QPushButton *m_saveButton;
};
