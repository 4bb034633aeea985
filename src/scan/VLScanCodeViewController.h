#pragma once

#include <QWidget>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

// The typed-code panel: a field for codes typed by hand or by a keyboard barcode reader, whose
// encoded CueCat output it decodes before the code goes on. The Add button and Return both add.
class VLScanCodeViewController : public QWidget
{
    Q_OBJECT

public:
    explicit VLScanCodeViewController(QWidget *parent = nullptr);

    QLineEdit *codeTextField() const { return m_codeTextField; }
    QLabel *codeLabel() const { return m_codeLabel; }
    QPushButton *addCodeButton() const { return m_addCodeButton; }

    // Sends the field's text on (decoded when it is reader output), even when empty: the scan
    // window decides what it accepts. The field is then emptied for the next code.
    void addCode();
    // The code a keyboard reader's encoded output stands for; nothing for any other text, or for
    // output that decodes to nothing.
    static std::optional<QString> decodedReaderOutput(const QString &typed);
    // Shows a code entered elsewhere; adds nothing.
    void handleFullScreenCode(const QString &code);

Q_SIGNALS:
    void codeEntered(const QString &code);

private:
    QLabel *m_codeLabel;
    QLineEdit *m_codeTextField;
    QPushButton *m_addCodeButton;
};
