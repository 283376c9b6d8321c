#pragma once

#include <QDialog>

class CSettingsStore;
class QCheckBox;
class QComboBox;

// "Publish is completed": what to do now, and whether to do it from now on without asking. The
// choices are stored however the dialog closes; only "Close" goes on to act on them.
class CPublishCompletedDialog : public QDialog {
    Q_OBJECT
public:
    CPublishCompletedDialog(const CSettingsStore& settings, QWidget* parent = nullptr);

    QComboBox* ActionChoice() const { return action_; }
    QCheckBox* RememberBox() const { return remember_; }
    void done(int result) override;

private:
    const CSettingsStore& settings_;
    QComboBox* action_ = nullptr;
    QCheckBox* remember_ = nullptr;
};
