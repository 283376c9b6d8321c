#pragma once

#include <memory>
#include <vector>

#include "app/WorkflowPage.h"
#include "project/ProjectTypes.h"

class CFormatPage;
class CPublishPrompts;
class CUserPrompts;
class QGroupBox;
class QPushButton;
class QRadioButton;
class QStackedWidget;

// The "Publish" tab: one choice per output format, the chosen format's settings page inside
// "Publish settings", and "Publish", which checks the duration, runs the publish dialog and, after
// a run that finished, does what the user chose to happen next.
class CPublishPage : public CWorkflowPage {
    Q_OBJECT
public:
    // Without publishPrompts the page uses the desktop's dialogs.
    CPublishPage(CDocumentHost& host, CUserPrompts& prompts, CPublishPrompts* publishPrompts = nullptr,
                 QWidget* parent = nullptr);
    ~CPublishPage() override;

    void Apply() override;
    void UpdateControls() override;
    void OnActivate() override;
    void OnDeactivate() override;

    // Runs "Publish".
    void Publish();

    // For the tests and the screenshots.
    CFormatPage* FormatPage(PublishFormat format) const;
    QRadioButton* FormatChoice(PublishFormat format) const;
    QPushButton* PublishButton() const { return publish_; }

private:
    struct SFormatEntry {
        PublishFormat format;
        QRadioButton* choice;
        CFormatPage* page;
    };
    void CreateFormatEntries(QWidget* choices, QStackedWidget* pages);
    void ChooseFormat(PublishFormat format);
    CFormatPage* ShownPage() const;

    CUserPrompts& prompts_;
    std::unique_ptr<CPublishPrompts> ownPublishPrompts_;
    CPublishPrompts* publishPrompts_;
    std::vector<SFormatEntry> entries_;
    QStackedWidget* pages_ = nullptr;
    QGroupBox* settingsGroup_ = nullptr;
    QPushButton* publish_ = nullptr;
};
