#pragma once

#include <QLineEdit>
#include <QPalette>
#include <QRegularExpressionValidator>
#include <QString>
#include <optional>

// Reading numbers out of the pages' text fields and writing the stored values back.

// A field's text as a number; nothing when the text is not one (the field then shows the stored
// value again).
inline std::optional<double> NumberIn(const QLineEdit* field) {
    bool ok = false;
    const double value = field->text().trimmed().replace(',', '.').toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

inline std::optional<int> IntegerIn(const QLineEdit* field) {
    const auto value = NumberIn(field);
    if (!value || *value < -1e9 || *value > 1e9) {
        return std::nullopt;
    }
    return static_cast<int>(*value);
}

// What the user typed since the field last showed the stored value; nothing when the field was
// not edited or holds no number. A commit of another field thus never stores a value as a field
// rounds it for showing.
inline std::optional<double> TypedNumberIn(const QLineEdit* field) {
    return field->isModified() ? NumberIn(field) : std::nullopt;
}

inline std::optional<int> TypedIntegerIn(const QLineEdit* field) {
    return field->isModified() ? IntegerIn(field) : std::nullopt;
}

// Writes only a changed text, so the cursor of a field being read stays where it is.
inline void SetText(QLineEdit* field, const QString& text) {
    if (field->text() != text) {
        field->setText(text);
    }
}

// A field the user reads but does not type into (a path, a size taken from a file): it keeps
// the focus for reading and copying, and shows the window's color instead of a text field's.
inline void MakeReadOnly(QLineEdit* field) {
    field->setReadOnly(true);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    field->setPalette(palette);
}

inline QString Fixed2(double value) {
    return QString::asprintf("%.2f", value);
}

// What a number field accepts as the user types.
enum class NumberKind { Count, Signed, Fraction, SignedFraction };

inline void AcceptNumbers(QLineEdit* field, NumberKind kind) {
    static const char* const kPatterns[] = {"[0-9]{0,6}", "-?[0-9]{0,6}", "[0-9]{0,5}([.,][0-9]{0,4})?",
                                            "-?[0-9]{0,6}([.,][0-9]{0,4})?"};
    field->setValidator(
        new QRegularExpressionValidator(QRegularExpression(kPatterns[static_cast<int>(kind)]), field));
}
