#pragma once

#include <QWidget>

class CPreviewView;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;

// The controls around a preview: Play (Pause while playing) and Stop, the frame slider with the
// frame field and "of N frames", and the zoom ("+", "-", "o" and the zoom list).
class CPlaybackBar : public QWidget {
    Q_OBJECT
public:
    CPlaybackBar(CPreviewView& preview, QWidget* parent = nullptr);

    // Play, Stop and the frame controls show only for an animated background or a live effect.
    void SetFrameControlsVisible(bool visible);
    // Reads the preview's state: frame, frame count, playing, zoom.
    void UpdateControls();

    QPushButton* PlayButton() const { return play_; }
    QSlider* FrameSlider() const { return slider_; }
    QLineEdit* FrameField() const { return frameField_; }
    QLabel* FrameCountLabel() const { return frameCount_; }
    QComboBox* ZoomList() const { return zoom_; }

private:
    QToolButton* ZoomButton(const QString& text, const QString& name);
    void OnSliderMoved(int position);
    void OnFrameFieldCommitted();

    CPreviewView& preview_;
    QPushButton* play_;
    QPushButton* stop_;
    QSlider* slider_;
    QLineEdit* frameField_;
    QLabel* frameCount_;
    QComboBox* zoom_;
    QList<QWidget*> zoomControls_;
    QList<QWidget*> frameControls_;
};
