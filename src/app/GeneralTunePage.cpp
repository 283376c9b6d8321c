#include "app/GeneralTunePage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <array>
#include <cmath>

#include "app/FieldCommit.h"
#include "app/DragEdit.h"
#include "app/FieldText.h"
#include "app/ProjectFollower.h"
#include "app/ValueSlider.h"
#include "engine/ParticleEffect.h"
#include "project/EffectProject.h"
#include "project/FieldSchema.h"

namespace {

// Label, unit and range come from the effect's field; the sliders reach as far as its setter
// stores. The start and duration rows follow the project's length instead of a range.
struct SRowDefinition {
    const char* field;
    double lowest; // without a range of the field's own
    bool integer;  // shown truncated to a whole number
};

const SRowDefinition kRows[CGeneralTunePage::kRowCount] = {
    {"startTime", 0.0, false}, {"duration", 0.1, false}, {"density", 0.0, false}, {"speed", 0.0, true},
    {"size", 0.0, true},       {"life", 0.0, false},     {"param1", 0.0, false},  {"param2", 0.0, false},
};

const SFieldInfo& FieldOfRow(int row) {
    return FieldNamed(EffectFields(), kRows[row].field);
}

double LowestOfRow(int row) {
    const SFieldInfo& field = FieldOfRow(row);
    return field.range.bounded ? field.range.lowest : kRows[row].lowest;
}

// Where each row stands on the page: the values first, start and duration at the end.
const int kGridRow[CGeneralTunePage::kRowCount] = {6, 7, 0, 1, 2, 3, 4, 5};

std::array<double, CGeneralTunePage::kRowCount> StoredValues(const CParticleEffect& effect) {
    return {effect.StartTime(), effect.Duration(), effect.Density(), effect.Speed(),
            effect.Size(),      effect.Life(),     effect.Param1(),  effect.Param2()};
}

QString Shown(double value, bool integer) {
    return integer ? QString::number(static_cast<int>(value)) : QString::number(value);
}

} // namespace

CGeneralTunePage::CGeneralTunePage(CDocumentHost& host, QWidget* parent)
    : QWidget(parent), host_(host), rows_(kRowCount) {
    setAccessibleName("General");
    auto* grid = new QGridLayout(this);
    for (int row = 0; row < kRowCount; ++row) {
        CreateRow(static_cast<Row>(row), kGridRow[row], grid);
    }
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(kRowCount, 1);
    // Kept hidden as the page has always had them; Apply still stores them (the Looping rule).
    ShowRow(StartAt, false);
    ShowRow(Duration, false);
    follower_ = new CProjectFollower(host.Project(), [this] { UpdateControls(); }, this);
    UpdateControls();
}

void CGeneralTunePage::ShowProject() {
    follower_->ShowNow();
}

void CGeneralTunePage::CreateRow(Row row, int gridRow, QGridLayout* grid) {
    SControls& controls = rows_[row];
    const SFieldInfo& definition = FieldOfRow(row);
    const QString label = QString::fromStdString(definition.label);
    controls.field = new QLineEdit(this);
    controls.field->setMaximumWidth(70);
    AcceptNumbers(controls.field, NumberKind::Fraction);
    controls.label = new QLabel(label, this);
    controls.label->setBuddy(controls.field);
    controls.field->setAccessibleName(label);
    controls.slider = new CValueSlider(this);
    controls.slider->setAccessibleName(label);
    controls.unit = new QLabel(QString::fromStdString(definition.unit), this);
    grid->addWidget(controls.label, gridRow, 0);
    grid->addWidget(controls.field, gridRow, 1);
    grid->addWidget(controls.slider, gridRow, 2);
    grid->addWidget(controls.unit, gridRow, 3);
    CommitWhenEdited(controls.field, host_, [this] {
        Apply();
        ShowProject();
    });
    connect(controls.slider, &CValueSlider::ValueChanged, this,
            [this, row](double value, bool) { OnSliderMoved(row, value); });
    EditWhileDragged(controls.slider, host_);
}

void CGeneralTunePage::ShowRow(Row row, bool shown) {
    const SControls& controls = rows_[row];
    for (QWidget* widget : {static_cast<QWidget*>(controls.label), static_cast<QWidget*>(controls.field),
                            static_cast<QWidget*>(controls.slider), static_cast<QWidget*>(controls.unit)}) {
        widget->setVisible(shown);
    }
}

void CGeneralTunePage::StoreValue(CParticleEffect& effect, Row row, double value) const {
    const auto number = static_cast<float>(value);
    switch (row) {
    case StartAt:
        effect.SetStartTime(number);
        break;
    case Duration:
        effect.SetDuration(number);
        break;
    case Density:
        effect.SetDensity(number);
        break;
    case Speed:
        effect.SetSpeed(number);
        break;
    case Size:
        effect.SetSize(number);
        break;
    case Life:
        effect.SetLife(number);
        break;
    case Param1:
        effect.SetParam1(number);
        break;
    case Param2:
        effect.SetParam2(number);
        break;
    case kRowCount:
        break;
    }
}

// Only a commit of typed text stores anything: a field left with the value it showed changes
// nothing, so it adds no undo step. Such a commit stores start and duration too (in the Looping
// mode they hold the whole project); the other fields only when the user edited them, so a value
// shown truncated is not cut down by a commit of another field.
void CGeneralTunePage::Apply() {
    CParticleEffect* effect = host_.Project().CurrentEditableEffect();
    const bool typed = std::any_of(rows_.begin(), rows_.end(),
                                   [](const SControls& controls) { return controls.field->isModified(); });
    if (effect == nullptr || !typed) {
        return;
    }
    for (int row = 0; row < kRowCount; ++row) {
        QLineEdit* field = rows_[row].field;
        const bool timing = row == StartAt || row == Duration;
        const auto value = NumberIn(field);
        if (value && std::isfinite(*value) && (timing || field->isModified())) {
            StoreValue(*effect, static_cast<Row>(row), *value);
        }
        field->setModified(false);
    }
}

void CGeneralTunePage::OnSliderMoved(Row row, double value) {
    if (CParticleEffect* effect = host_.Project().CurrentEditableEffect()) {
        StoreValue(*effect, row, value);
    }
}

void CGeneralTunePage::UpdateControls() {
    const CParticleEffect* effect = host_.Project().CurrentEditableEffect();
    const bool looping = host_.Project().IsLooping();
    for (int row = 0; row < kRowCount; ++row) {
        const bool timing = row == StartAt || row == Duration;
        const bool enabled = effect != nullptr && !(timing && looping);
        rows_[row].field->setEnabled(enabled);
        rows_[row].slider->setEnabled(enabled);
    }
    UpdateVisibility(effect);
    if (effect != nullptr) {
        UpdateValues(*effect);
    }
}

void CGeneralTunePage::UpdateVisibility(const CParticleEffect* effect) {
    ShowRow(Speed, effect == nullptr || effect->ShowSpeed());
    ShowRow(Param1, effect != nullptr && effect->Param1Visible());
    ShowRow(Param2, effect != nullptr && effect->Param2Visible());
    if (effect != nullptr) {
        const QString label1 = QString::fromStdString(effect->Param1Label());
        const QString label2 = QString::fromStdString(effect->Param2Label());
        if (rows_[Param1].label->text() != label1) {
            rows_[Param1].label->setText(label1);
            rows_[Param1].field->setAccessibleName(label1);
            rows_[Param1].slider->setAccessibleName(label1);
        }
        if (rows_[Param2].label->text() != label2) {
            rows_[Param2].label->setText(label2);
            rows_[Param2].field->setAccessibleName(label2);
            rows_[Param2].slider->setAccessibleName(label2);
        }
    }
}

void CGeneralTunePage::UpdateValues(const CParticleEffect& effect) {
    const CEffectProject& project = host_.Project();
    const double length = project.DurationSeconds();
    const double start = project.IsLooping() ? 0.0 : effect.StartTime();
    auto values = StoredValues(effect);
    values[StartAt] = start;
    if (project.IsLooping()) {
        values[Duration] = length;
    }
    for (int row = 0; row < kRowCount; ++row) {
        const double lowest = LowestOfRow(row);
        double highest = FieldOfRow(row).range.highest;
        if (row == StartAt) {
            highest = length;
        } else if (row == Duration) {
            highest = std::max(lowest, length - start);
        }
        SControls& controls = rows_[row];
        controls.slider->SetRange(lowest, highest);
        if (!controls.slider->IsDragging()) {
            controls.slider->SetValue(values[row]);
        }
        SetText(controls.field, Shown(values[row], kRows[row].integer));
    }
}
