#pragma once

#include <QString>

class CEffectProject;
class CSettingsStore;

// Document-wide events the main window sends to every page.
enum class PageNotice : int {
    NewProject = 2,      // a new project was made: reload everything
    ProjectOpened = 3,   // a project was opened: reload everything
    BeforeCommand = 4,   // a file or exit command follows: pause any playing preview
    ProjectRestored = 5, // undo or redo put the project back: re-read it, previews keep their frame
    FramePressed = 8,    // the user pressed on the window frame: pause a playing preview
    CommandFinished = 9, // the file command is done: a preview it paused plays again
};

// What a page may ask of the window that hosts it.
class CDocumentHost {
public:
    virtual ~CDocumentHost() = default;
    virtual CEffectProject& Project() = 0;
    virtual const CSettingsStore& Settings() const = 0;
    // A drag (of a slider, a handle or a key) is one edit: the changes it makes between the two
    // calls become one undo step when it ends. Changes made outside an edit become a step each
    // once the event that made them is handled.
    virtual void BeginEdit() = 0;
    virtual void EndEdit() = 0;
    virtual void NotifyAll(PageNotice notice) = 0;
    // Tells the user which media files a preview could not use (one line each). Every preview finds
    // the same problems on its own; the user hears of them once, and again when they change.
    virtual void ReportMediaProblems(const QString& problems) = 0;
    // A short note in the status bar: a typed value the project changed or refused.
    virtual void ShowNote(const QString& note) = 0;
};
