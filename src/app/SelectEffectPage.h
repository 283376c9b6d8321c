#pragma once

#include <QTimer>
#include <memory>

#include "app/WorkflowPage.h"

class CEffectProject;
class CPresetGallery;
class CPreviewView;
class QComboBox;
class QLabel;

// The preset gallery, a live preview of the document's preset on the example picture, and the
// effect mode with its description.
class CSelectEffectPage : public CWorkflowPage {
    Q_OBJECT
public:
    explicit CSelectEffectPage(CDocumentHost& host, QWidget* parent = nullptr);
    ~CSelectEffectPage() override;

    void UpdateControls() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnNotify(PageNotice notice) override;

    // The text shown for an effect mode.
    static QString ModeDescription(int mode);

    CPresetGallery& Gallery() const { return *gallery_; }
    CPreviewView& Preview() const { return *preview_; }
    CEffectProject& PreviewProject() const { return *previewProject_; }
    QComboBox* ModeList() const { return mode_; }
    QLabel* Description() const { return description_; }
    // What a click on the gallery item of that preset does.
    void ChoosePreset(const QString& presetName);

private:
    void RebuildPreview();
    void OnModeChosen(int index);

    // The page's own project: the preview never touches the document.
    std::unique_ptr<CEffectProject> previewProject_;
    CPresetGallery* gallery_ = nullptr;
    CPreviewView* preview_ = nullptr;
    QComboBox* mode_ = nullptr;
    QLabel* description_ = nullptr;
    QTimer resumeTimer_;
    bool galleryLoaded_ = false;
};
