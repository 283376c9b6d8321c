#pragma once

#include <QObject>

class QWidget;

// Which of Ctrl+Z, Ctrl+Shift+Z and Escape a field of the window keeps. While it holds typed text
// not yet committed, Ctrl+Z and Ctrl+Shift+Z undo and redo the typing, and Escape gives the field
// back the text it showed. When it shows the value the project stored, the keys pass on to the
// window: the project's Undo and Redo, and Exit.
class CEditingKeys : public QObject {
    Q_OBJECT
public:
    // Watches the fields of window (the whole application's events, filtered to that window).
    explicit CEditingKeys(QWidget* window);
    ~CEditingKeys() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
};
