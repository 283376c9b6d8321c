#pragma once

#include <functional>

#include "app/PreviewPage.h"

class CColorTunePage;
class CGeneralTunePage;
class CParticleEffect;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QTabWidget;

// Places and scales the effect on the stage (typed, or by dragging its frame and corner handles in
// the preview) and tunes it on the inner "General" and "Color" pages.
class CFineTunePage : public CPreviewPage {
    Q_OBJECT
public:
    explicit CFineTunePage(CDocumentHost& host, QWidget* parent = nullptr);

    void Apply() override;
    void UpdateControls() override;
    void OnDeactivate() override;
    void OnNotify(PageNotice notice) override;

    void Centre();
    void ResetScale();
    void ToggleKeepAspect();

    CGeneralTunePage& GeneralPage() const { return *general_; }
    CColorTunePage& ColorPage() const { return *color_; }
    QTabWidget* InnerTabs() const { return innerTabs_; }

private:
    QWidget* CreatePlacementGroup();
    QLineEdit* PlacementField(const QString& label, class QGridLayout* grid, int row, int column);
    void ChangePlacement(const std::function<void(CParticleEffect&)>& change);
    void ApplyInnerPage(int index);
    void OnInnerTabChanged(int index);

    QLineEdit* offsetX_ = nullptr;
    QLineEdit* offsetY_ = nullptr;
    QLineEdit* scaleX_ = nullptr;
    QLineEdit* scaleY_ = nullptr;
    QCheckBox* keepAspect_ = nullptr;
    QPushButton* centre_ = nullptr;
    QPushButton* resetScale_ = nullptr;
    QTabWidget* innerTabs_ = nullptr;
    CGeneralTunePage* general_ = nullptr;
    CColorTunePage* color_ = nullptr;
    int shownInnerPage_ = 0;
};
