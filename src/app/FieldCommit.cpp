/*
 * Commits a line edit's text when editing finishes, and sends the host a note when the project
 * kept something other than what was typed. CommitWhenEdited records whether and what the user
 * typed, runs the commit, resets the field's modified flag and typing history, then lets
 * TypedValueNote compare the typed text with the text shown afterwards. HoldsUncommittedText and
 * RevertTyping let callers find and take back typing that was never committed.
 */
#include "app/FieldCommit.h"

#include <QLineEdit>
#include <cmath>

#include "app/DocumentHost.h"
#include "project/ValueNote.h"

namespace {

std::optional<double> NumberOf(QString text) {
    bool ok = false;
    // Comma and dot both count as the decimal separator, so " 3,5" gives 3.5. Infinities and NaN
    // are refused.
    const double value = text.trimmed().replace(',', '.').toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional<double>(value) : std::nullopt;
}

bool SameNumber(double a, double b) {
    // The tolerance is relative, one millionth of the larger magnitude, with a floor of 1e-6.
    // Typed 0.1234567 against shown 0.123457 differ by 3e-7, so they count as equal and no note is
    // shown.
    return std::abs(a - b) <= 1e-6 * std::max({1.0, std::abs(a), std::abs(b)});
}

} // namespace

QString TypedValueNote(const QString& name, const QString& typed, const QString& shown, bool number) {
    const QString asked = typed.trimmed();
    if (!number) {
        return asked == shown ? QString()
                              : QString::fromStdString(StoredOtherwiseNote(
                                    name.toStdString(), asked.toStdString(), shown.toStdString()));
    }
    const auto askedNumber = NumberOf(asked);
    if (!askedNumber) {
        return QString::fromStdString(
            RefusedValueNote(name.toStdString(), "a number", ("\"" + asked + "\"").toStdString()));
    }
    const auto shownNumber = NumberOf(shown);
    if (shownNumber && SameNumber(*askedNumber, *shownNumber)) {
        return {};
    }
    return QString::fromStdString(
        StoredOtherwiseNote(name.toStdString(), asked.toStdString(), shown.toStdString()));
}

void CommitWhenEdited(QLineEdit* field, CDocumentHost& host, const std::function<void()>& commit) {
    QObject::connect(field, &QLineEdit::editingFinished, field, [field, &host, commit] {
        // Read before commit, because the setText after it clears the modified flag.
        const bool typed = field->isModified();
        const QString text = field->text();
        commit();
        // Starts the field's own typing history afresh at the value shown.
        field->setText(field->text());
        if (typed) {
            const QString note =
                TypedValueNote(field->accessibleName(), text, field->text(), field->validator() != nullptr);
            if (!note.isEmpty()) {
                host.ShowNote(note);
            }
        }
    });
}

bool HoldsUncommittedText(const QLineEdit* field) {
    return field->isModified() && !field->isReadOnly();
}

void RevertTyping(QLineEdit* field) {
    while (field->isModified() && field->isUndoAvailable()) {
        field->undo();
    }
    field->setModified(false);
}
