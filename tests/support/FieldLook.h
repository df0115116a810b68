#pragma once
// How a text field or text area looks to the user: black on white while it
// can be used, in the active window as in the others; disabled, the
// colours the style gives a disabled field there, so that it does not look
// editable.
#include <QColor>
#include <QPalette>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

inline void expectFieldLook(const QWidget *field)
{
    ASSERT_NE(field, nullptr);
    SCOPED_TRACE(field->objectName().toStdString());
    const QPalette own = field->palette();
    if (field->isEnabled()) {
        for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
            EXPECT_EQ(own.color(group, QPalette::Text), QColor(Qt::black)) << "group " << group;
            EXPECT_EQ(own.color(group, QPalette::Base), QColor(Qt::white)) << "group " << group;
        }
        return;
    }
    // What the field would show without colours of its own: its
    // container's disabled colours, which the style sets.
    const QPalette style = field->parentWidget()->palette();
    ASSERT_NE(style.color(QPalette::Disabled, QPalette::Text), QColor(Qt::black)) << "a style with no disabled look";
    EXPECT_EQ(own.color(QPalette::Disabled, QPalette::Text), style.color(QPalette::Disabled, QPalette::Text));
    EXPECT_EQ(own.color(QPalette::Disabled, QPalette::Base), style.color(QPalette::Disabled, QPalette::Base));
}

} // namespace testsupport
