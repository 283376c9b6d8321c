#pragma once

#include <QString>
#include <functional>

class CDocumentHost;
class QLineEdit;

// Text the user typed into a field is committed when it is finished (Enter, or the focus
// leaving). Afterwards the field counts as showing the stored value again, so Ctrl+Z reaches the
// project's undo; and when the project stored another value or refused the text, the user reads
// why in the status bar, in the words `vantorix-cli set` prints.

// Connects the field's end of editing to commit.
void CommitWhenEdited(QLineEdit* field, CDocumentHost& host, const std::function<void()>& commit);

// The note for text typed into a field named name that shows shown after the commit; empty when
// the project kept what was typed. number: the field holds a number.
QString TypedValueNote(const QString& name, const QString& typed, const QString& shown, bool number);

// Whether the field holds typed text not yet committed.
bool HoldsUncommittedText(const QLineEdit* field);
// Gives the field back the text it showed before the typing.
void RevertTyping(QLineEdit* field);
