/*
 * Builds one row per particle type of the editable effect: a gradient editor, an opacity editor,
 * and a Repeat field paired with a slider. The CProjectFollower is handed UpdateControls, which
 * rebinds the editors, hides rows that have no type and copies Repeat into both controls. A typed
 * Repeat reaches the project through Apply. A slider move sets it directly through OnRepeatMoved.
 */
#include "app/ColorTunePage.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/DragEdit.h"
#include "app/FieldCommit.h"
#include "app/FieldText.h"
#include "app/GradientEditor.h"
#include "app/OpacityEditor.h"
#include "app/ProjectFollower.h"
#include "app/ValueSlider.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"
#include "project/EffectProject.h"

namespace {

// The particle type of a row, when the editable effect has one there.
CParticleType* TypeOfRow(const CEffectProject& project, int row) {
    // With no editable effect, every row gets null, so UpdateControls hides all four rows.
    const CParticleEffect* effect = project.CurrentEditableEffect();
    return effect != nullptr ? effect->ParticleTypeAt(row) : nullptr;
}

} // namespace

CColorTunePage::CColorTunePage(CDocumentHost& host, QWidget* parent) : QWidget(parent), host_(host) {
    setAccessibleName("Color");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Color", this), 0, 1);
    grid->addWidget(new QLabel("Opacity", this), 0, 2);
    for (int row = 0; row < kRowCount; ++row) {
        CreateRow(row, grid);
    }
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    // Stretches the line after the last Repeat line (4 * 2 + 1 = 9), so the rows stay packed at
    // the top.
    grid->setRowStretch(kRowCount * 2 + 1, 1);
    follower_ = new CProjectFollower(host.Project(), [this] { UpdateControls(); }, this);
    UpdateControls();
}

void CColorTunePage::ShowProject() {
    follower_->ShowNow();
}

// A row takes two lines: the label with the two editors, and Repeat under them.
void CColorTunePage::CreateRow(int row, QGridLayout* grid) {
    SRow& controls = rows_[row];
    const QString name = QString("Particle %1").arg(row + 1);
    controls.label = new QLabel(name, this);
    controls.gradient = new CGradientEditor(this);
    controls.gradient->setAccessibleName(name + " color");
    controls.opacity = new COpacityEditor(this);
    controls.opacity->setAccessibleName(name + " opacity");
    controls.repeat = new QLineEdit(this);
    controls.repeat->setMaximumWidth(50);
    AcceptNumbers(controls.repeat, NumberKind::Count);
    controls.repeatLabel = new QLabel("Repeat", this);
    controls.repeatLabel->setBuddy(controls.repeat);
    controls.repeat->setAccessibleName(name + " repeat");
    controls.repeatSlider = new CValueSlider(this);
    controls.repeatSlider->SetRange(1, kMostRepeats);
    controls.repeatSlider->setAccessibleName(name + " repeat");
    auto* repeatLine = new QHBoxLayout;
    repeatLine->addWidget(controls.repeatLabel);
    repeatLine->addWidget(controls.repeat);
    repeatLine->addWidget(controls.repeatSlider);
    repeatLine->addStretch(1);
    const int line = 1 + row * 2;
    grid->addWidget(controls.label, line, 0);
    grid->addWidget(controls.gradient, line, 1);
    grid->addWidget(controls.opacity, line, 2);
    grid->addLayout(repeatLine, line + 1, 1, 1, 2);
    EditWhileDragged<CKeyEditor>(controls.gradient, host_);
    EditWhileDragged<CKeyEditor>(controls.opacity, host_);
    // After the typed Repeat is applied, the page re-reads the project, so the field and slider
    // show the value the type kept.
    CommitWhenEdited(controls.repeat, host_, [this] {
        Apply();
        ShowProject();
    });
    // The row is captured so a slider's change reaches its own type; the slider's second argument
    // is not used here.
    connect(controls.repeatSlider, &CValueSlider::ValueChanged, this,
            [this, row](double value, bool) { OnRepeatMoved(row, value); });
    EditWhileDragged(controls.repeatSlider, host_);
}

bool CColorTunePage::RowShown(int row) const {
    // Visibility is relative to the page, so the answer holds even while the page itself is
    // hidden.
    return rows_[row].label->isVisibleTo(this);
}

void CColorTunePage::ShowRow(int row, bool shown) {
    const SRow& controls = rows_[row];
    for (QWidget* widget :
         std::initializer_list<QWidget*>{controls.label, controls.gradient, controls.opacity,
                                         controls.repeatLabel, controls.repeat, controls.repeatSlider}) {
        widget->setVisible(shown);
    }
}

void CColorTunePage::Apply() {
    for (int row = 0; row < kRowCount; ++row) {
        CParticleType* type = TypeOfRow(host_.Project(), row);
        const auto repeat = IntegerIn(rows_[row].repeat);
        // Rows without a type, and fields whose text gives no integer, are left unchanged.
        if (type != nullptr && repeat) {
            type->SetRepeat(*repeat);
        }
    }
}

void CColorTunePage::OnRepeatMoved(int row, double value) {
    if (CParticleType* type = TypeOfRow(host_.Project(), row)) {
        // Rounds the slider's value to the nearest whole count, e.g. 3.6 + 0.5 = 4.1 becomes 4;
        // the slider's range is 1 to kMostRepeats.
        type->SetRepeat(static_cast<int>(value + 0.5));
    }
}

void CColorTunePage::UpdateControls() {
    CEffectProject& project = host_.Project();
    for (int row = 0; row < kRowCount; ++row) {
        SRow& controls = rows_[row];
        CParticleType* type = TypeOfRow(project, row);
        ShowRow(row, type != nullptr);
        // A row without a type binds null, so its editors hold no curve of a type that is no
        // longer there.
        controls.gradient->Bind(type != nullptr ? &type->ColorGradient() : nullptr, &project);
        controls.opacity->Bind(type != nullptr ? &type->OpacityCurve() : nullptr, &project);
        if (type != nullptr) {
            SetText(controls.repeat, QString::number(type->Repeat()));
            // During a drag the slider is not moved, so updates set off by its own changes do not
            // pull the handle away from the pointer.
            if (!controls.repeatSlider->IsDragging()) {
                controls.repeatSlider->SetValue(type->Repeat());
            }
        }
    }
}
