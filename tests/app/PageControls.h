#pragma once

#include <QAbstractButton>
#include <QCoreApplication>
#include <QTest>
#include <QWidget>

// Finding a page's controls the way assistive technology does, by their accessible names, and
// typing into fields as a user does.

// The name a screen reader gives the control: its accessible name, or a button's text.
inline QString SpokenName(const QWidget& control) {
    const auto* button = qobject_cast<const QAbstractButton*>(&control);
    return control.accessibleName().isEmpty() && button != nullptr ? button->text() : control.accessibleName();
}

// The first control of type T under root with that spoken name.
template <typename T = QWidget> T* NamedControl(QWidget& root, const QString& name) {
    for (T* widget : root.findChildren<T*>()) {
        if (SpokenName(*widget) == name) {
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

// Whether root holds a control with that name that the user can see.
inline bool ShowsControl(QWidget& root, const QString& name) {
    QWidget* control = NamedControl(root, name);
    return control != nullptr && control->isVisibleTo(&root);
}

// Replaces the field's text as typed and presses Enter (a line edit or a spin box).
template <typename Field> void TypeInto(Field* field, const QString& text) {
    field->selectAll();
    QTest::keyClicks(field, text);
    QTest::keyClick(field, Qt::Key_Return);
}
