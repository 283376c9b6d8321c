#include "app/PreferencesDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

#include "app/AfterPublishAction.h"
#include "app/PreviewView.h"
#include "project/SettingsStore.h"

namespace {

const char* const kDrawingSection = "GUI";
const char* const kDrawingKey = "PreviewDrawing";
// In the order of PreviewDrawing.
const char* const kDrawingTexts[] = {"Automatic", "Processor", "OpenGL"};

} // namespace

PreviewDrawing CPreferencesDialog::StoredDrawing(const CSettingsStore& settings) {
    const int stored = settings.GetInt(kDrawingSection, kDrawingKey, 0);
    return stored == 1 || stored == 2 ? static_cast<PreviewDrawing>(stored) : PreviewDrawing::Automatic;
}

CPreferencesDialog::CPreferencesDialog(const CSettingsStore& settings, QWidget* parent)
    : QDialog(parent), settings_(settings) {
    setWindowTitle("Preferences");
    QLabel* actionLabel = nullptr;
    action_ = NewActionChoice(settings, this, actionLabel);
    ask_ = new QCheckBox("Ask what action to perform after publish", this);
    ask_->setChecked(settings.GetInt(kAfterPublishSection, kRememberActionKey, 0) == 0);
    drawing_ = new QComboBox(this);
    for (const char* text : kDrawingTexts) {
        drawing_->addItem(text);
    }
    drawing_->setCurrentIndex(static_cast<int>(StoredDrawing(settings)));
    drawing_->setToolTip("Automatic draws the preview with the processor where OpenGL is itself drawn by "
                         "the processor, and with OpenGL otherwise");
    auto* drawingLabel = new QLabel("Preview drawing:", this);
    drawingLabel->setBuddy(drawing_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPreferencesDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QGridLayout(this);
    layout->addWidget(actionLabel, 0, 0);
    layout->addWidget(action_, 0, 1);
    layout->addWidget(ask_, 1, 0, 1, 2);
    layout->addWidget(drawingLabel, 2, 0);
    layout->addWidget(drawing_, 2, 1);
    layout->addWidget(buttons, 3, 0, 1, 2);
}

void CPreferencesDialog::accept() {
    settings_.WriteInt(kAfterPublishSection, kActionKey, action_->currentIndex());
    settings_.WriteInt(kAfterPublishSection, kRememberActionKey, ask_->isChecked() ? 0 : 1);
    settings_.WriteInt(kDrawingSection, kDrawingKey, drawing_->currentIndex());
    CPreviewView::SetDrawing(static_cast<PreviewDrawing>(drawing_->currentIndex()));
    QDialog::accept();
}
