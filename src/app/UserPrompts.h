#pragma once

#include <QString>

class QWidget;

// The answers of a Yes / No / Cancel question.
enum class Answer { Yes, No, Cancel };

// The questions, messages and file choosers the main window's file flows show. The program uses
// the desktop's own dialogs; tests answer in their place.
class CUserPrompts {
public:
    explicit CUserPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    virtual ~CUserPrompts() = default;
    void SetParent(QWidget* parent) { parent_ = parent; }

    virtual Answer AskYesNoCancel(const QString& question);
    virtual bool AskYesNo(const QString& question);
    // details: the technical account, shown on request; none when empty.
    virtual void ShowError(const QString& message, const QString& details = {});
    // A project to open (empty when cancelled), starting at startPath (a folder or a file).
    virtual QString ChooseProjectToOpen(const QString& startPath);
    // Where to save the project; the chooser asks before an existing file is replaced.
    virtual QString ChooseProjectToSave(const QString& startPath);
    // A picture or animation file for the background.
    virtual QString ChooseBackgroundFile(const QString& startPath);

protected:
    QWidget* Parent() const { return parent_; }

private:
    QWidget* parent_;
};
