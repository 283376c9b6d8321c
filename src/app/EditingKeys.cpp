/*
 * Filters the application's shortcut-override events for Undo, Redo and a bare Escape in one
 * window's fields, letting a field keep them while its text differs from its committed value.
 */
#include "app/EditingKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSpinBox>

#include "app/FieldCommit.h"

namespace {

bool IsUndoKey(const QKeyEvent* key) {
    return key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo);
}

bool IsEscape(const QKeyEvent* key) {
    return key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier;
}

// A spin box holds typed text until its value takes it (Enter or the focus leaving).
bool HoldsUncommittedText(const QSpinBox* box) {
    bool ok = false;
    // Text that does not parse, such as an empty box, counts as uncommitted, as does a number
    // other than the value, e.g. "12" typed over 5.
    const int typed = box->locale().toInt(box->cleanText(), &ok);
    return !ok || typed != box->value();
}

} // namespace

CEditingKeys::CEditingKeys(QWidget* window) : QObject(window), window_(window) {
    // Installed on the whole application, so it sees events of every widget; the destructor
    // removes it again.
    qApp->installEventFilter(this);
}

CEditingKeys::~CEditingKeys() {
    qApp->removeEventFilter(this);
}

// A shortcut-override event left unaccepted lets the window's shortcut run; accepted, the key
// goes to the field.
bool CEditingKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (widget == nullptr || widget->window() != window_ || !(IsUndoKey(key) || IsEscape(key))) {
        return false;
    }
    if (auto* field = qobject_cast<QLineEdit*>(widget)) {
        if (!HoldsUncommittedText(field)) {
            // For committed text, the event is stopped before the field can accept it, so the
            // window's shortcut runs.
            return true;
        }
        if (IsEscape(key)) {
            RevertTyping(field);
            event->accept();
            return true;
        }
        // Undo or Redo over uncommitted text passes on to the field itself.
        return false;
    }
    if (auto* box = qobject_cast<QSpinBox*>(widget)) {
        if (!HoldsUncommittedText(box)) {
            return true;
        }
        if (IsEscape(key)) {
            box->setValue(box->value());
            event->accept();
            return true;
        }
    }
    return false;
}
