#pragma once

#include <functional>

#include "app/WorkflowPage.h"

class CColorSwatch;
class CPublishPrompts;
class CUserPrompts;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
struct SPublishSize;
struct SOutputFormat;

// The settings of one publish format inside the Publish page: the output size (the stage's, or a
// width and height of its own, optionally keeping the stage's aspect), the background, the output
// file or folder with "Browse", and the rows a format adds. It fills its controls only while it
// is active, that is while the Publish page shows it for the project's publish format.
class CFormatPage : public CWorkflowPage {
    Q_OBJECT
public:
    CFormatPage(CDocumentHost& host, CUserPrompts& prompts, CPublishPrompts& publishPrompts,
                const SOutputFormat& format, QWidget* parent = nullptr);

    const SOutputFormat& Format() const { return format_; }
    void Apply() override;
    void UpdateControls() override;
    // Runs the output chooser, as "Browse" does.
    void BrowseOutput();

protected:
    CUserPrompts& Prompts() const { return prompts_; }
    CPublishPrompts& PublishPrompts() const { return publishPrompts_; }
    // Adds a row of the format's own controls, between the size and the output rows.
    QLabel* AddRow(const QString& label, QWidget* control);
    void AddRow(QWidget* control);
    // A combo of fixed entries whose choice runs store with its index, then shows what was stored.
    QComboBox* ChoiceCombo(const QStringList& entries, const std::function<void(int)>& store);
    // The quality levels, best first, of SWF, FLV and the movie formats, and the "Create HTML
    // file" row of the formats that write a web page beside the movie.
    void AddQualityRow();
    void AddCreateHtmlRow();
    // A check box showing isOn whose change of state runs toggle.
    QCheckBox* ToggleBox(const QString& text, const std::function<bool()>& isOn,
                         const std::function<void()>& toggle);
    // Called while the page is active: the format's own controls.
    virtual void UpdateFormatControls() {}
    virtual void ApplyFormatControls() {}

private:
    void FollowState(QCheckBox* box, const std::function<bool()>& isOn, const std::function<void()>& toggle);
    void CreateSizeRows();
    void CreateOutputRow();
    void ConnectSizeControls();
    void UpdateSizeControls();
    void UpdateVideoRows();
    void ApplySize();
    const SPublishSize& SizeSettings() const;
    void ToggleUseProjectSize();
    void ToggleKeepAspect();
    void StoreBackground(int index);
    void ChooseOutputFile();
    void ChooseOutputFolder();
    QString OutputText() const;

    CUserPrompts& prompts_;
    CPublishPrompts& publishPrompts_;
    const SOutputFormat& format_;
    // One grid, so that every row's label and field line up: the size rows, then the format's
    // rows from nextRow_, then the output row at the bottom.
    QGridLayout* grid_ = nullptr;
    int nextRow_ = 0;
    QCheckBox* useProjectSize_ = nullptr;
    QSpinBox* width_ = nullptr;
    QSpinBox* height_ = nullptr;
    // What the size fields showed, so that only a size the user changed is stored.
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    QCheckBox* keepAspect_ = nullptr;
    QComboBox* background_ = nullptr;
    CColorSwatch* flatColor_ = nullptr;
    QComboBox* alpha_ = nullptr;
    QLabel* alphaLabel_ = nullptr;
    QComboBox* quality_ = nullptr;
    QCheckBox* createHtml_ = nullptr;
    QLineEdit* output_ = nullptr;
    QPushButton* browse_ = nullptr;
};
