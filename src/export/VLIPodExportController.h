#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "export/writers/VLMusicPlayerVolumes.h"
#include "widgets/VLGradientPanel.h"
#include "window/VLExportSheet.h"

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class VLAttributeCheckboxGrid;
class VLDocument;
class VLInfoHeaderView;
class VLListPickerController;
class VLPanelHeaderView;

// The music-player sheet: the user picks a mounted player, the items (all, or chosen lists) and
// the attributes each item's note shows, and Export writes the notes onto the player
// (VLPlayerNotesWriter) while the status line and the progress bar follow it. Export is on exactly
// when a player was found, an attribute is ticked and at least one item is chosen; above 1,000
// items a note warns of the player's capacity. A successful export ends the sheet with 1, Cancel
// with 0; a failed one stays open with the failure in its status line. The window keeps the
// ticked attributes as the library's "iPodExportKeys" whichever way the sheet ends.
class VLIPodExportController : public QObject, public VLExportSheet
{
    Q_OBJECT

public:
    static constexpr qreal gradientHeaderHeight = 72.0;
    static constexpr double minimumButtonWidth = 90.0;
    static constexpr int attributeColumnCount = 4;
    // The player's largest number of notes.
    static constexpr qsizetype maximumItemCount = 1000;

    VLIPodExportController(VLDocument &document, QWidget *parent);
    ~VLIPodExportController() override;

    // VLSheet
    void setVlDocument(VLDocument *document) override;
    QDialog *window() override { return m_window; }

    // VLExportSheet: the players looked for again, all items chosen, the kept attributes ticked.
    void reset() override;
    // No players, no ticks.
    void clear() override;
    QStringList attributesToExport() const override { return m_attributesToExport; }

    // The players found at the last reset.
    QList<VLMusicPlayerVolumes::Player> iPodDicts() const { return m_iPodDicts; }
    // The attribute keys in check-box order.
    QStringList attributes() const;

    VLPanelHeaderView *panelHeaderView() const { return m_panelHeaderView; }
    VLListPickerController *listPickerController() const { return m_listPickerController; }
    VLInfoHeaderView *selectedIPodHeaderView() const { return m_selectedIPodHeaderView; }
    VLInfoHeaderView *attributesHeaderView() const { return m_attributesHeaderView; }
    QComboBox *iPodPopUpButton() const { return m_iPodPopUpButton; }
    QLabel *iPodImageView() const { return m_iPodImageView; }
    VLAttributeCheckboxGrid *attributeMatrix() const { return m_attributeMatrix; }
    QPushButton *selectAllButton() const { return m_selectAllButton; }
    QPushButton *selectNoneButton() const { return m_selectNoneButton; }
    QLabel *numberOfItemsAlertField() const { return m_numberOfItemsAlertField; }
    QLabel *statusField() const { return m_statusField; }
    QProgressBar *statusIndicator() const { return m_statusIndicator; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QPushButton *saveButton() const { return m_saveButton; }

    void findIPods();
    // Shows the icon of the player chosen in the pop-up.
    void selectIPod();
    void clickAttributeMatrix(int tag, bool checked);
    void selectAllCheckboxes();
    void selectNoCheckboxes();
    void cancel();
    // Writes the notes; ends the sheet with 1 once they are on the player.
    void save();

private:
    void build();
    // The grid and its neighbours for the document's attributes.
    void buildAttributeMatrix();
    void layOut();
    void updateNumberOfItems();
    void updateSaveButtonState();
    void showStatus(const QString &status, int itemsWritten);

    QPointer<VLDocument> m_document;
    QWidget *m_parent;
    QPointer<VLGradientPanel> m_window;
    QStringList m_attributesToExport;
    QList<VLMusicPlayerVolumes::Player> m_iPodDicts;
    VLPanelHeaderView *m_panelHeaderView = nullptr;
    VLListPickerController *m_listPickerController = nullptr;
    VLInfoHeaderView *m_selectedIPodHeaderView = nullptr;
    VLInfoHeaderView *m_attributesHeaderView = nullptr;
    QComboBox *m_iPodPopUpButton = nullptr;
    QLabel *m_iPodImageView = nullptr;
    VLAttributeCheckboxGrid *m_attributeMatrix = nullptr;
    QPushButton *m_selectAllButton = nullptr;
    QPushButton *m_selectNoneButton = nullptr;
    QLabel *m_numberOfItemsAlertField = nullptr;
    QLabel *m_statusField = nullptr;
    QProgressBar *m_statusIndicator = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QPushButton *m_saveButton = nullptr;
};
