#pragma once

#include <QList>
#include <QPointer>
#include <optional>

#include "model/VLLayout.h"
#include "widgets/VLHUDWindow.h"

class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;
class QTimer;
class VLButtonMatrix;
class VLButtonMatrixCell;
class VLHUDCheckboxButton;
class VLHUDRoundButton;
class VLHUDSlider;
class VLInfoHeaderView;
class VLLibraryWindowContext;
class VLOptionsOwner;

// A library window's Options panel: a floating panel with the item tables' font size and row height
// (a slider and a number field each, within their ranges), a check box per column of the kind, and
// up to twelve named layouts with + and − buttons. A click on a layout applies it; a double click
// renames it in place. While a layout is chosen, every change made here is written into it too. The
// panel fades in when shown and out when closed.
//
// Both matrices number their places column by column: row r of column c has the tag c × rows + r.
// A layout's tag is its index among the library's layouts, a box's tag its index among the kind's
// column keys. A layout cell's mark (on) is apart from the selection, which names the chosen layout.
class VLOptionsController : public VLHUDWindow
{
    Q_OBJECT

public:
    static constexpr double minFontSize = 9.0;
    static constexpr double maxFontSize = 100.0;
    static constexpr double minRowHeight = 10.0;
    static constexpr double maxRowHeight = 500.0;
    static constexpr int columnMatrixRows = 16;
    static constexpr int layoutMatrixRows = 6;
    static constexpr int layoutMatrixColumns = 2;
    // The opacity rises or falls by a tenth per step.
    static constexpr int fadeSteps = 10;

    VLOptionsController(VLLibraryWindowContext &window, VLOptionsOwner &owner, QWidget *parent);
    ~VLOptionsController() override;

    double fontSize() const { return m_fontSize; }
    double rowHeight() const { return m_rowHeight; }
    VLHUDSlider *fontSizeSlider() const { return m_fontSizeSlider; }
    VLHUDSlider *rowHeightSlider() const { return m_rowHeightSlider; }
    QSpinBox *fontSizeTextField() const { return m_fontSizeTextField; }
    QSpinBox *rowHeightTextField() const { return m_rowHeightTextField; }
    QLabel *optionsFontSizeField() const { return m_optionsFontSizeField; }
    QLabel *optionsRowHeightField() const { return m_optionsRowHeightField; }
    VLInfoHeaderView *optionsColumnsHeaderView() const { return m_optionsColumnsHeaderView; }
    VLInfoHeaderView *optionsLayoutsHeaderView() const { return m_optionsLayoutsHeaderView; }
    QWidget *columnMatrix() const { return m_columnMatrix; }
    // The box of the tag; nothing outside the matrix.
    VLHUDCheckboxButton *columnBox(int tag) const;
    int columnBoxCount() const { return int(m_columnBoxes.size()); }
    QMenu *columnMenu() const { return m_columnMenu; }
    VLButtonMatrix *layoutMatrix() const { return m_layoutMatrix; }
    // The layout cell of the tag; nothing outside the matrix.
    VLButtonMatrixCell *layoutCell(int tag) const;
    // The tag of the selected layout cell; -1 without one.
    int selectedLayoutTag() const;
    // The index of the chosen layout: the selected cell's tag when a layout has it.
    std::optional<int> chosenLayoutIndex() const;
    // The field laid over a layout cell while it is renamed; nothing otherwise.
    QLineEdit *renameField() const;
    VLHUDRoundButton *addLayoutButton() const { return m_addLayoutButton; }
    VLHUDRoundButton *removeLayoutButton() const { return m_removeLayoutButton; }
    // The fade-in's timer while it runs.
    QTimer *timer() const { return m_timer; }
    // The panel's opacity in tenths, 0 to fadeSteps.
    int alphaSteps() const { return m_alphaSteps; }

    // The time between two steps of a fade; tests shorten it.
    static int fadeInterval();
    static void setFadeInterval(int milliseconds);

    // Marks the cells of that very layout and unmarks the other layouts' cells.
    void updateSelectedLayout(const std::optional<VLLayout> &layout);
    void updateLayoutMatrix();
    void clickLayoutMatrix();
    void doubleClickLayoutMatrix();
    void cellWasEdited();
    void clickColumnMatrix(int tag);
    void selectAllCheckboxes();
    void selectNoCheckboxes();
    void updateFontSize(double fontSize);
    void updateRowHeight(double rowHeight);
    void addLayout();
    void removeLayout();
    void updateAddRemoveButtons();
    // Fades the panel in and marks the current layout's cell.
    void showWindow();
    // One step of the fade-in.
    void fadeInWindow();

protected:
    // Closing fades the panel out; it hides once fully transparent.
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWidgets();
    void fillColumnMatrix();
    void tickBoxesOfColumns(const QVariantList &columns);
    void showSizes();
    // Applies the change to the chosen layout, when there is one, and saves the layouts.
    template <typename Change> void changeChosenLayout(Change change);
    // Takes the renamed text as the cell's title and removes the field; stores no name.
    void endRenaming();
    void fadeOutWindow();
    void setAlphaSteps(int steps);

    VLLibraryWindowContext &m_window;
    VLOptionsOwner &m_owner;
    double m_fontSize = 0;
    double m_rowHeight = 0;
    VLHUDSlider *m_fontSizeSlider = nullptr;
    VLHUDSlider *m_rowHeightSlider = nullptr;
    QSpinBox *m_fontSizeTextField = nullptr;
    QSpinBox *m_rowHeightTextField = nullptr;
    QLabel *m_optionsFontSizeField = nullptr;
    QLabel *m_optionsRowHeightField = nullptr;
    VLInfoHeaderView *m_optionsColumnsHeaderView = nullptr;
    VLInfoHeaderView *m_optionsLayoutsHeaderView = nullptr;
    QWidget *m_columnMatrix = nullptr;
    QList<VLHUDCheckboxButton *> m_columnBoxes;
    QMenu *m_columnMenu = nullptr;
    VLButtonMatrix *m_layoutMatrix = nullptr;
    QPointer<QLineEdit> m_renameField;
    int m_renameTag = -1;
    VLHUDRoundButton *m_addLayoutButton = nullptr;
    VLHUDRoundButton *m_removeLayoutButton = nullptr;
    QTimer *m_timer = nullptr;
    QTimer *m_fadeOutTimer = nullptr;
    int m_alphaSteps = fadeSteps;
};
