#include "app/PublishCompletedDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/AfterPublishAction.h"
#include "project/SettingsStore.h"

CPublishCompletedDialog::CPublishCompletedDialog(const CSettingsStore& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setWindowTitle("Publish is completed");
    QLabel* actionLabel = nullptr;
    action_ = NewActionChoice(settings, this, actionLabel);
    remember_ = new QCheckBox("Remember my selection", this);
    remember_->setChecked(settings.GetInt(kAfterPublishSection, kRememberActionKey, 0) != 0);
    auto* close = new QPushButton("Close", this);
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel("Your effect has been published successfully", this), 0, 0, 1, 2);
    layout->addWidget(actionLabel, 1, 0);
    layout->addWidget(action_, 1, 1);
    layout->addWidget(remember_, 2, 0, 1, 2);
    layout->addWidget(close, 3, 1, Qt::AlignRight);
}

void CPublishCompletedDialog::done(int result) {
    settings_.WriteInt(kAfterPublishSection, kActionKey, action_->currentIndex());
    settings_.WriteInt(kAfterPublishSection, kRememberActionKey, remember_->isChecked() ? 1 : 0);
    QDialog::done(result);
}
