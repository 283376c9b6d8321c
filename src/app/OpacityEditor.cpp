#include "app/OpacityEditor.h"

#include <QPainter>
#include <QPainterPath>
#include <QSlider>
#include <QVBoxLayout>

#include "engine/LifeKey.h"
#include "project/EffectProject.h"

COpacityEditor::COpacityEditor(QWidget* parent) : TCurveKeyEditor(parent) {
    setMinimumHeight(44);
    setToolTip("Click to add an opacity key, drag to move it, double-click to set its value, Delete to "
               "remove it");
}

int COpacityEditor::AddKeyAt(float time) {
    return curve_->IndexOf(
        curve_->AddKey(std::make_unique<CLifeKey>(project_, time, curve_->Evaluate(time))));
}

// Value 1 at the top, 0 just above the strip of key markers.
int COpacityEditor::ValueY(float value) const {
    const int top = 3;
    const int bottom = height() - 12;
    return bottom - static_cast<int>(static_cast<float>(bottom - top) * value);
}

void COpacityEditor::PaintTrack(QPainter& painter, const QRect& track) const {
    painter.setPen(QColor(220, 220, 220));
    for (int quarter = 0; quarter <= 4; ++quarter) {
        const int y = ValueY(static_cast<float>(quarter) / 4.0f);
        painter.drawLine(track.left(), y, track.right(), y);
    }
    QPainterPath curve;
    curve.moveTo(track.left(), ValueY(0.0f));
    for (int x = track.left(); x <= track.right(); ++x) {
        curve.lineTo(x, ValueY(curve_->Evaluate(TimeAt(x))));
    }
    curve.lineTo(track.right(), ValueY(0.0f));
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(30, 90, 170), 1.5));
    painter.setBrush(QColor(30, 90, 170, 60));
    painter.drawPath(curve);
    painter.setBrush(QColor(30, 90, 170));
    for (int i = 0; i < curve_->KeyCount(); ++i) {
        painter.drawEllipse(QPoint(KeyX(KeyTime(i)), ValueY(curve_->ValueAt(i))), 3, 3);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);
}

void COpacityEditor::EditKey(int index) {
    CLifeKey* key = curve_->KeyAt(index);
    auto* popup = new QWidget(this, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(popup);
    layout->setContentsMargins(2, CKeyEditor::kTrackInset, 2, CKeyEditor::kTrackInset);
    valueSlider_ = new QSlider(Qt::Vertical, popup);
    valueSlider_->setAccessibleName("Opacity");
    valueSlider_->setRange(0, kSliderSteps);
    valueSlider_->setValue(static_cast<int>(key->Value() * kSliderSteps + 0.5f));
    layout->addWidget(valueSlider_);
    popup->resize(24, kPopupHeight);
    // Centred on the key's column, with the key's value level with the pointer.
    const float fraction = key->Value();
    const int valueOffset =
        CKeyEditor::kTrackInset +
        static_cast<int>((1.0f - fraction) * (kPopupHeight - 2 * CKeyEditor::kTrackInset));
    const QPoint column = mapToGlobal(QPoint(KeyX(key->Time()), ValueY(fraction)));
    popup->move(column.x() - popup->width() / 2, column.y() - valueOffset);
    connect(valueSlider_, &QSlider::valueChanged, this, [this, key](int value) {
        key->SetValue(static_cast<float>(value) / kSliderSteps);
        NotifyChanged();
    });
    connect(popup, &QObject::destroyed, this, [this] { valueSlider_ = nullptr; });
    popup->show();
    valueSlider_->setFocus();
}
