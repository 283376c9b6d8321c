#pragma once

#include "app/KeyEditor.h"
#include "engine/LifeCurve.h"

class QSlider;

// The opacity editor of a particle type: the curve drawn over a grid of quarter values, each key a
// dot on it; a double click on a key pops up a vertical slider (0 at the bottom, 1 at the top)
// over it that sets the key's value as it moves.
class COpacityEditor : public TCurveKeyEditor<CLifeCurve> {
    Q_OBJECT
public:
    static constexpr int kPopupHeight = 110;
    static constexpr int kSliderSteps = 1000;

    explicit COpacityEditor(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(200, 48); }
    // The value slider open over a key, or null.
    QSlider* ValueSlider() const { return valueSlider_; }

protected:
    int AddKeyAt(float time) override;
    void EditKey(int index) override;
    int EditReach() const override { return 5; }
    void PaintTrack(QPainter& painter, const QRect& track) const override;

private:
    int ValueY(float value) const;

    QSlider* valueSlider_ = nullptr;
};
