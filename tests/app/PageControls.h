#pragma once

#include <QCoreApplication>
#include <QLineEdit>
#include <QAbstractButton>
#include <QTest>
#include <QWidget>

// Finding a page's controls the way assistive technology does, by their accessible names, and
// typing into fields as a user does.

// The first control of type T under root with that accessible name.
template <typename T = QWidget> T* NamedControl(QWidget& root, const QString& name) {
    for (T* widget : root.findChildren<T*>()) {
        if (widget->accessibleName() == name) {
            return widget;
        }
    }
    return nullptr;
}

// Lets the pages follow what the project announced: they show a change once the event that made
// it is handled, as they do between two clicks of a user.
inline void LetPagesFollow() {
    QCoreApplication::processEvents();
}

// Clicks a button, then lets the pages follow.
inline void ClickAndFollow(QAbstractButton* button) {
    button->click();
    LetPagesFollow();
}

// Replaces the field's text as typed and presses Enter.
inline void TypeInto(QLineEdit* field, const QString& text) {
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}
