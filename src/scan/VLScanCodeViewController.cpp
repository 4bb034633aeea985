/*
 * Takes a code from a text field and passes it on as a signal. Add and Return both run addCode,
 * which swaps encoded reader output for its decoded text, emits codeEntered and empties the field.
 * A code set from elsewhere only fills the field and waits there.
 */
#include "scan/VLScanCodeViewController.h"

#include "foundation/StringCategory.h"
#include "platform/VLLocalizedString.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

VLScanCodeViewController::VLScanCodeViewController(QWidget *parent)
    : QWidget(parent)
    , m_codeLabel(new QLabel(QStringLiteral("%1:").arg(VLLocalizedString(QStringLiteral("Code"))), this))
    , m_codeTextField(new QLineEdit(this))
    , m_addCodeButton(new QPushButton(VLLocalizedString(QStringLiteral("Add")), this))
{
    m_codeLabel->setObjectName(QStringLiteral("codeLabel"));
    m_codeTextField->setObjectName(QStringLiteral("codeTextField"));
    m_codeTextField->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_addCodeButton->setObjectName(QStringLiteral("addCodeButton"));
    m_addCodeButton->setAutoDefault(false);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->addWidget(m_codeLabel);
    layout->addWidget(m_codeTextField, 1);
    layout->addWidget(m_addCodeButton);
    connect(m_addCodeButton, &QPushButton::clicked, this, &VLScanCodeViewController::addCode);
    connect(m_codeTextField, &QLineEdit::returnPressed, this, &VLScanCodeViewController::addCode);
    resize(420, 56);
}

void VLScanCodeViewController::addCode()
{
    if (const std::optional<QString> decoded = decodedReaderOutput(m_codeTextField->text())) {
        m_codeTextField->setText(*decoded);
        // Painted at once: the field is emptied later in this same call, so an ordinary update
        // would only ever show it empty.
        m_codeTextField->repaint();
    }
    Q_EMIT codeEntered(m_codeTextField->text());
    m_codeTextField->clear();
    m_codeTextField->selectAll();
}

std::optional<QString> VLScanCodeViewController::decodedReaderOutput(const QString &typed)
{
    // Text that is no reader output leaves here, and addCode sends it on as typed.
    if (!VLCategory::isValidEncodedCueCatCode(typed))
        return std::nullopt;
    std::optional<QString> decoded = VLCategory::decodedValueFromValidEncodedCueCatCode(typed);
    // An empty result counts as none, so addCode keeps the typed text instead of sending an empty
    // code.
    if (!decoded || decoded->isEmpty())
        return std::nullopt;
    return decoded;
}

void VLScanCodeViewController::handleFullScreenCode(const QString &code)
{
    m_codeTextField->setText(code);
}
