#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

class QCompleter;
class QLabel;
class QLineEdit;
class QStringListModel;

// A field of words (keywords): each word stands as a chip, the chips wrap onto as many rows as they
// need, and an entry after the last chip takes the next word. Return or a comma ends a word; a word
// is completed from what the owner's completion function offers for the text typed so far.
// Backspace at the start of the entry selects the last chip, and a second Backspace removes it. The
// field is as high as its rows, never lower than its base height, and grows and shrinks at its
// bottom edge.
class VLTokenField : public QWidget
{
    Q_OBJECT

public:
    // The words to offer for the typed text, in the order to show them; nothing offers no list at
    // all (and an empty list an empty one).
    using CompletionFunction = std::function<std::optional<QStringList>(const QString &substring)>;

    explicit VLTokenField(QWidget *parent = nullptr);

    // The keyword fields' completion: every candidate that begins with the typed text, case aside, in
    // the candidates' order; nothing when there are no candidates at all.
    static std::optional<QStringList> completionsForSubstring(const QStringList &candidates, const QString &substring);

    QStringList tokens() const { return m_tokens; }
    QLineEdit *entry() const { return m_entry; }
    QList<QLabel *> chips() const { return m_chips; }
    // The chip Backspace selected, -1 for none.
    int selectedChip() const { return m_selectedChip; }
    int rowCount() const { return m_rowCount; }
    int baseHeight() const { return m_baseHeight; }
    // What the completion function offered for the text last typed; nothing when it offered no list.
    std::optional<QStringList> completions() const { return m_completions; }
    QCompleter *completer() const { return m_completer; }

    // Shows the words; tells nobody.
    void setTokens(const QStringList &tokens);
    void setCompletionFunction(CompletionFunction function) { m_completionFunction = std::move(function); }
    void setBaseHeight(int height);
    // The text in the entry becomes a word, as Return would make it.
    void commitEntry();
    // The height that shows every row, never below the base height.
    int heightForContent() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    // The user added or removed a word.
    void tokensChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void addToken(const QString &text);
    void removeToken(int index);
    void selectChip(int index);
    void rebuildChips();
    // Places the chips and the entry in rows across the width; answers the number of rows.
    int layoutRows(int width, bool place) const;
    void fitHeight();
    void offerCompletions(const QString &typed);
    bool handleEntryKey(class QKeyEvent *event);

    QStringList m_tokens;
    QList<QLabel *> m_chips;
    QLineEdit *m_entry = nullptr;
    QCompleter *m_completer = nullptr;
    QStringListModel *m_completionModel = nullptr;
    CompletionFunction m_completionFunction;
    std::optional<QStringList> m_completions;
    int m_selectedChip = -1;
    int m_rowCount = 1;
    int m_baseHeight = 24;
};
