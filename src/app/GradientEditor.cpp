#include "app/GradientEditor.h"

#include <QPainter>

#include "app/ColorConversion.h"
#include "app/ColorPickerPopup.h"
#include "engine/ColorKey.h"
#include "project/EffectProject.h"

CGradientEditor::CGradientEditor(QWidget* parent) : TCurveKeyEditor(parent) {
    setToolTip("Click to add a colour key, drag to move it, double-click to choose its colour, Delete to "
               "remove it");
}

int CGradientEditor::AddKeyAt(float time) {
    const ColorRef color = curve_->Evaluate(time);
    return curve_->IndexOf(curve_->AddKey(
        std::make_unique<CColorKey>(project_, time, RedOf(color), GreenOf(color), BlueOf(color))));
}

void CGradientEditor::EditKey(int index) {
    CColorKey* key = curve_->KeyAt(index);
    const QPoint at = mapToGlobal(QPoint(KeyX(key->Time()) - 4, 0));
    CColorPickerPopup popup(QRect(at, QSize(8, height())), key->Color(), this);
    if (popup.exec() == QDialog::Accepted) {
        const ColorRef color = popup.PickedColor();
        key->SetColor(RedOf(color), GreenOf(color), BlueOf(color));
        NotifyChanged();
    }
}

// Each column in the color the gradient has there, above a strip left for the key markers.
void CGradientEditor::PaintTrack(QPainter& painter, const QRect& track) const {
    const int bottom = height() - 10;
    for (int x = track.left(); x <= track.right(); ++x) {
        painter.setPen(ToQColor(curve_->Evaluate(TimeAt(x))));
        painter.drawLine(x, 1, x, bottom);
    }
}

QColor CGradientEditor::KeyFill(int index) const {
    return ToQColor(curve_->ColorAt(index));
}
