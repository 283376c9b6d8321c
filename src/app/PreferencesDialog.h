#pragma once

#include <QDialog>

#include "render/PreviewScene.h"

class CSettingsStore;
class QCheckBox;
class QComboBox;

// "Preferences": the action after publishing, whether to ask for it each time, and how the
// previews draw. "OK" stores all three and applies the drawing; "Cancel" stores nothing.
class CPreferencesDialog : public QDialog {
    Q_OBJECT
public:
    CPreferencesDialog(const CSettingsStore& settings, QWidget* parent = nullptr);

    QComboBox* ActionChoice() const { return action_; }
    QCheckBox* AskBox() const { return ask_; }
    QComboBox* DrawingChoice() const { return drawing_; }
    // The stored choice of how the previews draw.
    static PreviewDrawing StoredDrawing(const CSettingsStore& settings);
    void accept() override;

private:
    const CSettingsStore& settings_;
    QComboBox* action_ = nullptr;
    QCheckBox* ask_ = nullptr;
    QComboBox* drawing_ = nullptr;
};
