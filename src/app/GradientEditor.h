#pragma once

#include "app/KeyEditor.h"
#include "engine/ColorGradient.h"

// The color-gradient editor of a particle type: the gradient painted along the track with a
// marker in each key's color; a double click on a key opens the color picker for it.
class CGradientEditor : public TCurveKeyEditor<CColorGradient> {
    Q_OBJECT
public:
    explicit CGradientEditor(QWidget* parent = nullptr);

protected:
    int AddKeyAt(float time) override;
    void EditKey(int index) override;
    void PaintTrack(QPainter& painter, const QRect& track) const override;
    QColor KeyFill(int index) const override;
};
