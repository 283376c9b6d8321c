#include "app/PreferencesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

#include "app/AfterPublishAction.h"
#include "project/SettingsStore.h"

CPreferencesDialog::CPreferencesDialog(const CSettingsStore& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setWindowTitle("Preferences");
    QLabel* actionLabel = nullptr;
    action_ = NewActionChoice(settings, this, actionLabel);
    ask_ = new QCheckBox("Ask what action to perform after publish", this);
    ask_->setChecked(settings.GetInt(kAfterPublishSection, kRememberActionKey, 0) == 0);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPreferencesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QGridLayout(this);
    layout->addWidget(actionLabel, 0, 0);
    layout->addWidget(action_, 0, 1);
    layout->addWidget(ask_, 1, 0, 1, 2);
    layout->addWidget(buttons, 2, 0, 1, 2);
}

void CPreferencesDialog::accept() {
    settings_.WriteInt(kAfterPublishSection, kActionKey, action_->currentIndex());
    settings_.WriteInt(kAfterPublishSection, kRememberActionKey, ask_->isChecked() ? 0 : 1);
    QDialog::accept();
}
