#pragma once

#include <QString>
#include <QStringList>

#include "export/VLExportFormatController.h"
#include "export/writers/VLDelimitedTextWriter.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class VLAttributeCheckboxGrid;
class VLInfoHeaderView;

// The delimited-text kind ("Text file"): tab or comma delimited, the attributes ticked in a grid
// of check boxes, lists of names spread over columns or joined in one, and the line break. The
// ticked attributes come from the library's settings at every showing, and keepOptions() stores
// them back once the save panel closes.
class VLExportController : public VLExportFormatController
{
    Q_OBJECT

public:
    static constexpr int columnMatrixColumnCount = 4;

    explicit VLExportController(VLDocument &document);

    QString title() const override;
    QString selectorString() const override { return QStringLiteral("exportItemsToFile"); }
    void reset() override;
    QString fileType() const override { return QStringLiteral("txt"); }
    std::unique_ptr<VLExportWriter> writer() const override;
    // The ticked attributes become the library's fileExportKeys.
    void keepOptions() override;
    QStringList attributesToExport() const { return m_attributesToExport; }
    // The text the writer writes for the oids.
    QString exportString() const;

    // 0 tab, 1 comma.
    int exportFormat() const { return m_exportFormat; }
    // 0 separate columns, 1 a single column with the join text.
    int exportMultipleAttributesOption() const { return m_exportMultipleAttributesOption; }
    // The keys of the check boxes, in box order.
    QStringList attributes() const;
    QString lineBreak() const { return m_lineBreak; }
    QString delimiter() const;
    QString multipleDelimiter() const;
    bool shouldSpreadMultipleAttributesAcrossColumns() const { return m_exportMultipleAttributesOption == 0; }

    QButtonGroup *formatMatrix() const { return m_formatMatrix; }
    QButtonGroup *multipleAttributesMatrix() const { return m_multipleAttributesMatrix; }
    VLAttributeCheckboxGrid *columnMatrix() const { return m_columnMatrix; }
    QLineEdit *delimiterField() const { return m_delimiterField; }
    QComboBox *lineBreakPopUp() const { return m_lineBreakPopUp; }
    QPushButton *selectAllButton() const { return m_selectAllButton; }
    QPushButton *selectNoneButton() const { return m_selectNoneButton; }

    void setAttributesToExport(const QStringList &keys) { m_attributesToExport = keys; }

    void clickFormatMatrix();
    void clickMultipleAttributesMatrix();
    void toggleLineBreaks();
    void clickColumnMatrix(int tag, bool checked);
    void selectAllCheckboxes();
    void selectNoCheckboxes();

private:
    VLDelimitedTextWriter::Options options() const;
    void buildView();
    // The library's keys and their titles, for the grid.
    void fillColumnMatrix();

    int m_exportFormat = 0;
    int m_exportMultipleAttributesOption = 0;
    QStringList m_attributesToExport;
    QString m_lineBreak = QStringLiteral("\n");
    QButtonGroup *m_formatMatrix = nullptr;
    QButtonGroup *m_multipleAttributesMatrix = nullptr;
    VLAttributeCheckboxGrid *m_columnMatrix = nullptr;
    QLineEdit *m_delimiterField = nullptr;
    QComboBox *m_lineBreakPopUp = nullptr;
    QPushButton *m_selectAllButton = nullptr;
    QPushButton *m_selectNoneButton = nullptr;
};
