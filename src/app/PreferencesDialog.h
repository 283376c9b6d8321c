#pragma once

#include <QDialog>

class CSettingsStore;
class QCheckBox;
class QComboBox;

// "Preferences": the action after publishing and whether to ask for it each time. "OK" stores
// both; "Cancel" stores nothing.
class CPreferencesDialog : public QDialog {
    Q_OBJECT
public:
    CPreferencesDialog(const CSettingsStore& settings, QWidget* parent = nullptr);

    QComboBox* ActionChoice() const { return action_; }
    QCheckBox* AskBox() const { return ask_; }
    void accept() override;

private:
    const CSettingsStore& settings_;
    QComboBox* action_ = nullptr;
    QCheckBox* ask_ = nullptr;
};
