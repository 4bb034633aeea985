#pragma once

#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/VLLocalizedString.h"
#include "widgets/VLPopUpButton.h"
#include "window/VLSmartListEntryController.h"

// Driving the smart-list editor's rows as the user does.
namespace SmartListRows {

// Chooses a pop-up's item by its untranslated title, then sends the pop-up's action.
inline void choose(VLPopUpButton *popUp, const QString &title)
{
    const int index = popUp->findText(VLLocalizedString(title));
    ASSERT_GE(index, 0) << title.toStdString();
    popUp->setCurrentIndex(index);
    Q_EMIT popUp->activated(index);
}

inline void choose(VLSmartListEntryController &row, const QString &lhs, const QString &op)
{
    choose(row.lhsPopUpButton(), lhs);
    choose(row.operatorPopUpButton(), op);
}

// Replaces a field's text by typing.
inline void type(QLineEdit *field, const QString &text)
{
    field->clear();
    QTest::keyClicks(field, text);
}

} // namespace SmartListRows
