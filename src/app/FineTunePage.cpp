/*
 * Builds the fine-tune page: a placement group of offset and scale fields with centre, reset-scale
 * and keep-aspect controls, the inner General and Color tabs below it, and the preview pane to the
 * right. Apply stores into the project's first effect, when that is a particle effect, only the
 * fields the user typed in. The buttons go through ChangePlacement, which runs Apply first and
 * then edits the effect. UpdateControls writes the effect's values back into the fields. An inner
 * tab is committed when the user leaves it and when this page is deactivated.
 */
#include "app/FineTunePage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <functional>

#include "app/ColorTunePage.h"
#include "app/FieldText.h"
#include "app/GeneralTunePage.h"
#include "app/PreviewPane.h"
#include "app/PreviewView.h"
#include "engine/ParticleEffect.h"
#include "project/EffectProject.h"

namespace {

const char* const kPlacementHelp =
    "You can reposition/resize the particle effect by dragging the handle directly (when preview is not "
    "playing) or typing them manually below.";

CParticleEffect* AsEffect(CEffectNode* node) {
    // Null when the project has no first effect or it is another kind of node. Every caller here
    // checks for that.
    return dynamic_cast<CParticleEffect*>(node);
}

} // namespace

CFineTunePage::CFineTunePage(CDocumentHost& host, QWidget* parent)
    : CPreviewPage(host, "Fine Tune", PreviewPane::Effect, parent) {
    innerTabs_ = new QTabWidget(this);
    innerTabs_->setAccessibleName("Effect settings");
    general_ = new CGeneralTunePage(host, innerTabs_);
    innerTabs_->addTab(general_, "General");
    color_ = new CColorTunePage(host, innerTabs_);
    innerTabs_->addTab(color_, "Color");

    auto* left = new QVBoxLayout;
    left->addWidget(CreatePlacementGroup());
    left->addWidget(innerTabs_, 1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left);
    layout->addWidget(&Pane(), 1);

    connect(innerTabs_, &QTabWidget::currentChanged, this, &CFineTunePage::OnInnerTabChanged);
    // Fills the fields from the project before the page is first shown.
    UpdateControls();
}

QLineEdit* CFineTunePage::PlacementField(const QString& label, QGridLayout* grid, int row, int column) {
    auto* field = new QLineEdit(this);
    // Signed values with up to four decimals, such as -12.5 or 150,25. NumberIn reads the comma as
    // a dot.
    AcceptNumbers(field, NumberKind::SignedFraction);
    field->setMaximumWidth(70);
    CommitOnEditingFinished(field);
    grid->addWidget(LabelFor(label, field), row, column);
    grid->addWidget(field, row, column + 1);
    return field;
}

QWidget* CFineTunePage::CreatePlacementGroup() {
    auto* box = new QWidget(this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* help = new QLabel(kPlacementHelp, box);
    help->setWordWrap(true);
    help->setMaximumWidth(330);
    auto* group = new QGroupBox("Effect Position", box);
    auto* grid = new QGridLayout(group);
    offsetX_ = PlacementField("X:", grid, 0, 0);
    offsetY_ = PlacementField("Y:", grid, 0, 2);
    centre_ = new QPushButton("Centered", group);
    centre_->setToolTip("Center effect position to stage");
    centre_->setAccessibleName("Centered");
    grid->addWidget(centre_, 0, 4);
    scaleX_ = PlacementField("SX:", grid, 1, 0);
    scaleY_ = PlacementField("SY:", grid, 1, 2);
    grid->addWidget(new QLabel("%", group), 1, 4);
    keepAspect_ = new QCheckBox("Keep aspect ratio", group);
    resetScale_ = new QPushButton("Reset scale", group);
    resetScale_->setToolTip("Reset effect scale");
    resetScale_->setAccessibleName("Reset scale");
    keepAspect_->setAccessibleName("Keep aspect ratio");
    grid->addWidget(keepAspect_, 2, 0, 1, 3);
    grid->addWidget(resetScale_, 2, 3, 1, 2);
    connect(centre_, &QPushButton::clicked, this, &CFineTunePage::Centre);
    connect(resetScale_, &QPushButton::clicked, this, &CFineTunePage::ResetScale);
    // The state, not the click: a screen reader toggles a check box without clicking it.
    connect(keepAspect_, &QCheckBox::toggled, this, [this](bool keep) {
        const CParticleEffect* effect = AsEffect(Project().FirstEffect());
        if (effect != nullptr && keep != effect->KeepAspect()) {
            // Toggles only when the box and the effect disagree. When UpdateControls checks the
            // box from the effect, this handler therefore stores nothing.
            ToggleKeepAspect();
        }
    });
    layout->addWidget(help);
    layout->addWidget(group);
    return box;
}

void CFineTunePage::OnDeactivate() {
    // The visible inner page is otherwise committed only when the user switches inner tabs.
    ApplyInnerPage(innerTabs_->currentIndex());
    CPreviewPage::OnDeactivate();
}

// A project read anew shows on the inner pages at once.
void CFineTunePage::OnNotify(PageNotice notice) {
    CPreviewPage::OnNotify(notice);
    if (notice == PageNotice::NewProject || notice == PageNotice::ProjectOpened ||
        notice == PageNotice::ProjectRestored) {
        general_->ShowProject();
        color_->ShowProject();
    }
}

// Only what the user typed is stored: a field shows its value rounded to six digits, and a
// commit of another field must not cut a dragged position or scale down to that.
void CFineTunePage::Apply() {
    CParticleEffect* effect = AsEffect(Project().FirstEffect());
    // Nothing is stored while the page is inactive or while the first effect is not a particle
    // effect.
    if (IsActive() && effect != nullptr) {
        const auto typed = [](QLineEdit* field) {
            const auto value = field->isModified() ? NumberIn(field) : std::nullopt;
            // The flag is cleared whether or not the text parsed. The same typing is then not
            // stored a second time, and fields the user did not touch never overwrite a dragged
            // value.
            field->setModified(false);
            return value;
        };
        if (const auto x = typed(offsetX_)) {
            effect->SetOffsetX(static_cast<float>(*x));
        }
        if (const auto y = typed(offsetY_)) {
            effect->SetOffsetY(static_cast<float>(*y));
        }
        const auto scaleX = typed(scaleX_);
        if (scaleX) {
            effect->SetScaleX(static_cast<float>(*scaleX));
        }
        const auto scaleY = typed(scaleY_);
        // With the aspect kept, Y always follows X. Typing SX 150 stores 150 for both scales,
        // whatever SY holds.
        if (effect->KeepAspect()) {
            effect->SetScaleY(effect->ScaleX());
        } else if (scaleY) {
            effect->SetScaleY(static_cast<float>(*scaleY));
        }
    }
}

void CFineTunePage::Centre() {
    ChangePlacement([](CParticleEffect& effect) {
        effect.SetOffsetX(0.0f);
        effect.SetOffsetY(0.0f);
    });
}

void CFineTunePage::ResetScale() {
    ChangePlacement([](CParticleEffect& effect) {
        // 100 is the unscaled size, since the fields show scale in percent.
        effect.SetScaleX(100.0f);
        effect.SetScaleY(100.0f);
    });
}

void CFineTunePage::ToggleKeepAspect() {
    ChangePlacement([](CParticleEffect& effect) {
        effect.SetKeepAspect(!effect.KeepAspect());
        // Turning the aspect on snaps Y to X, so scales 120 and 80 become 120 and 120. Turning it
        // off leaves both as they are.
        if (effect.KeepAspect()) {
            effect.SetScaleY(effect.ScaleX());
        }
    });
}

// The placement buttons first take what was typed, then change the effect and show it.
void CFineTunePage::ChangePlacement(const std::function<void(CParticleEffect&)>& change) {
    // Text typed but not yet committed is stored first. Otherwise the button's change would act
    // without it, and the fields would still hold modified text for a later Apply.
    Apply();
    if (CParticleEffect* effect = AsEffect(Project().FirstEffect())) {
        change(*effect);
    }
}

void CFineTunePage::UpdateControls() {
    if (const CParticleEffect* effect = AsEffect(Project().FirstEffect())) {
        // Checking the box fires toggled, but the handler finds box and effect agreeing and
        // changes nothing.
        keepAspect_->setChecked(effect->KeepAspect());
        // SY cannot be typed while the aspect is kept, because Apply would drop it.
        scaleY_->setEnabled(!effect->KeepAspect());
        // QString::number shows at most six significant digits, so 12.3456789 appears as 12.3457.
        // That is why Apply stores only fields the user modified.
        SetText(offsetX_, QString::number(effect->OffsetX()));
        SetText(offsetY_, QString::number(effect->OffsetY()));
        SetText(scaleX_, QString::number(effect->ScaleX()));
        SetText(scaleY_, QString::number(effect->ScaleY()));
    }
    Pane().UpdateControls();
}

void CFineTunePage::ApplyInnerPage(int index) {
    if (innerTabs_->widget(index) == general_) {
        general_->Apply();
    } else if (innerTabs_->widget(index) == color_) {
        color_->Apply();
    }
}

// The inner page left is committed before the other is shown, as the main tabs do.
void CFineTunePage::OnInnerTabChanged(int index) {
    // currentChanged reports only the new index, so the page being left is tracked in
    // shownInnerPage_. It starts at 0, the General tab.
    ApplyInnerPage(shownInnerPage_);
    shownInnerPage_ = index;
}
