#pragma once

#include <QWidget>

class CPreviewView;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QToolButton;

// The controls around a preview: Play (Pause while playing) and Stop, the frame slider with the
// frame field and "of N frames", and the zoom ("+", "-", "o" and the zoom list), in one row, or in
// two where one does not fit.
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
    // Whether the zoom controls stand beside the frame controls (else below them).
    bool IsOneRow() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void ArrangeRows(int available);
    int OneRowWidth() const;
    void Arrange(bool oneRow);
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
    QWidget* zoomBox_ = nullptr;
    QBoxLayout* topRow_ = nullptr;
    QBoxLayout* bottomRow_ = nullptr;
    bool oneRow_ = true;
};
