#pragma once

#include <QWidget>

class QLabel;

// The sidebar's first row, the library itself: its icon, the word "Library" and what it holds
// ("1,234 books"), over a separator.
class VLLibraryListTableCellView : public QWidget
{
    Q_OBJECT

public:
    explicit VLLibraryListTableCellView(QWidget *parent = nullptr);

    // The text under the name: the number of items with the kind's noun.
    void injectSubtitle(const QString &subtitle);

    QLabel *iconImageView() const { return m_iconImageView; }
    QLabel *nameTextField() const { return m_nameTextField; }
    QLabel *countTextField() const { return m_countTextField; }
    QWidget *separatorView() const { return m_separatorView; }

private:
    QLabel *m_iconImageView;
    QLabel *m_nameTextField;
    QLabel *m_countTextField;
    QWidget *m_separatorView;
};
