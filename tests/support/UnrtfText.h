#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <optional>

#include "StoreFiles.h"

// The text that unrtf, an independent RTF reader installed by scripts/install-deps, finds in an RTF
// document. unrtf writes HTML, the one of its outputs that keeps every character; line breaks are
// taken from its <br> tags, the line ends of its HTML source are white space, and the text is
// trimmed. Nothing when unrtf is not installed or fails.
namespace UnrtfText {

inline std::optional<QString> plainText(const QByteArray &rtf)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("unrtf"));
    if (program.isEmpty())
        return std::nullopt;
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("document.rtf"));
    StoreFiles::writeFile(path, rtf);
    QProcess unrtf;
    unrtf.start(program, {QStringLiteral("--html"), QStringLiteral("--nopict"), path});
    if (!unrtf.waitForFinished(-1) || unrtf.exitStatus() != QProcess::NormalExit || unrtf.exitCode() != 0)
        return std::nullopt;
    QString html = QString::fromUtf8(unrtf.readAllStandardOutput());
    html.remove(QRegularExpression(QStringLiteral("<head>.*</head>"), QRegularExpression::DotMatchesEverythingOption));
    html.replace(QRegularExpression(QStringLiteral("\\s*<br>\\s*")), QStringLiteral("<br>"));
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText().trimmed();
}

} // namespace UnrtfText
