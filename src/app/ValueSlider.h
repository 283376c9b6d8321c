#pragma once

#include <QWidget>
#include <memory>

// The small slider at the right of a value field: pressing it extends it into a vertical track,
// and dragging sets the value linearly from the track's bottom (the lowest value) to its top (the
// highest), clamped to the two. The track opens with the current value under the pointer, so a
// press alone changes nothing. Every change is reported; the last, at release, is marked final.
// Up and Down step by a hundredth of the range, each step final. A drag, from press to release,
// and each step of the keys are one edit each (EditStarted, the changes, EditFinished).
class CValueSlider : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTrackLength = 110;
    static constexpr int kTrackInset = 5;

    explicit CValueSlider(QWidget* parent = nullptr);
    ~CValueSlider() override;

    void SetRange(double lowest, double highest);
    // Clamped to the range; reports nothing.
    void SetValue(double value);
    double Value() const { return value_; }
    double Lowest() const { return lowest_; }
    double Highest() const { return highest_; }
    bool IsDragging() const { return dragging_; }
    QSize sizeHint() const override { return QSize(14, 22); }

signals:
    void ValueChanged(double value, bool final);
    void EditStarted();
    void EditFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The value the track gives at a height on the screen.
    double ValueAtScreenY(int screenY) const;
    void MoveTo(double value, bool final);
    void StepBy(double step);

    double lowest_ = 0.0;
    double highest_ = 1.0;
    double value_ = 0.0;
    bool dragging_ = false;
    int pressY_ = 0;
    double pressValue_ = 0.0;
    std::unique_ptr<QWidget> track_;
};
