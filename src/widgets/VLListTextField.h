#pragma once

#include <QLineEdit>

// The name of a list in the sidebar, edited in place. It remembers the name it started with and
// the list's place among the lists, so that a finished rename can be told apart from no change
// and applied to the right list.
class VLListTextField : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

    QString originalTitle() const { return m_originalTitle; }
    int idx() const { return m_idx; }
    void setOriginalTitle(const QString &title) { m_originalTitle = title; }
    void setIdx(int idx) { m_idx = idx; }

private:
    QString m_originalTitle;
    int m_idx = -1;
};
