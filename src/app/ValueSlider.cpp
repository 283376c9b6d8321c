/*
 * Implements the value slider, a small arrow box. On a left press it shows a floating track beside
 * itself and maps vertical pointer movement to a value in [lowest_, highest_]. The press records
 * the screen y and the current value as an anchor. Moves and the release compute the value from
 * the pointer's offset to that anchor, so the track's usable pixels span the whole range. MoveTo
 * is the one path that stores a value and emits ValueChanged. SetValue only stores and repaints,
 * and EditStarted/EditFinished bracket each drag and each key step.
 */
#include "app/ValueSlider.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

namespace {

// The extended track shown while the slider is pressed: a groove with the value's mark. It never
// takes the focus or the mouse; the pressed slider keeps both.
class CValueTrack : public QWidget {
public:
    // A parentless tool-tip window, so it floats above other windows outside the slider's bounds.
    // It is owned by the slider's unique_ptr, not by Qt's parent tree.
    explicit CValueTrack(const CValueSlider& slider)
        : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint), slider_(slider) {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setFixedSize(18, CValueSlider::kTrackLength);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        const int inset = CValueSlider::kTrackInset;
        const int centre = width() / 2;
        painter.fillRect(centre - 2, inset, 4, height() - 2 * inset, palette().color(QPalette::Dark));
        const double span = slider_.Highest() - slider_.Lowest();
        // A zero span (lowest equals highest) puts the mark at the bottom instead of dividing by
        // zero.
        const double fraction = span > 0 ? (slider_.Value() - slider_.Lowest()) / span : 0.0;
        // Screen y grows downward, so the fraction is measured up from the bottom inset. With the
        // 110-pixel track and 5-pixel inset, fraction 0.5 gives y = 110 - 5 - 50 = 55.
        const int y = height() - inset - static_cast<int>(fraction * (height() - 2 * inset));
        painter.fillRect(1, y - 3, width() - 2, 6, palette().color(QPalette::Highlight));
    }

private:
    // The slider owns this track, so the reference outlives every paint.
    const CValueSlider& slider_;
};

} // namespace

CValueSlider::CValueSlider(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::SizeVerCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

CValueSlider::~CValueSlider() = default;

void CValueSlider::SetRange(double lowest, double highest) {
    lowest_ = lowest;
    // If highest is below lowest, the range collapses to the single value lowest. The value is
    // clamped again, but no signal is sent.
    highest_ = std::max(lowest, highest);
    value_ = std::clamp(value_, lowest_, highest_);
    update();
}

void CValueSlider::SetValue(double value) {
    value_ = std::clamp(value, lowest_, highest_);
    update();
    // Keeps the mark of an open track in step with the value.
    if (track_) {
        track_->update();
    }
}

void CValueSlider::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect box = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(box, palette().color(isEnabled() ? QPalette::Button : QPalette::Window));
    painter.setPen(palette().color(hasFocus() ? QPalette::Highlight : QPalette::Mid));
    painter.drawRect(box);
    // An up and a down arrow: the slider moves vertically.
    painter.setPen(palette().color(isEnabled() ? QPalette::ButtonText : QPalette::Mid));
    const int x = width() / 2;
    const int y = height() / 2;
    painter.drawLine(x - 3, y - 3, x, y - 6);
    painter.drawLine(x, y - 6, x + 3, y - 3);
    painter.drawLine(x - 3, y + 3, x, y + 6);
    painter.drawLine(x, y + 6, x + 3, y + 3);
}

double CValueSlider::ValueAtScreenY(int screenY) const {
    const double usable = kTrackLength - 2 * kTrackInset;
    // Moving the pointer up raises the value. The 100 usable pixels span the full range, so with
    // range 0..1, a press at 0.3 followed by a 20-pixel move up gives 0.3 + 0.2 = 0.5.
    const double moved = static_cast<double>(pressY_ - screenY) / usable;
    return std::clamp(pressValue_ + moved * (highest_ - lowest_), lowest_, highest_);
}

void CValueSlider::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        return;
    }
    // Set before anything else so that key steps taken during the drag join this edit instead of
    // opening their own.
    dragging_ = true;
    emit EditStarted();
    pressY_ = event->globalPosition().toPoint().y();
    pressValue_ = value_;
    if (!track_) {
        // Created on the first press and reused afterwards.
        track_ = std::make_unique<CValueTrack>(*this);
    }
    const double span = highest_ - lowest_;
    const double fraction = span > 0 ? (value_ - lowest_) / span : 0.0;
    // valueY is the mark's offset inside the track, using the same formula as
    // CValueTrack::paintEvent. Placing the track's top at pressY_ - valueY puts the mark under the
    // pointer, so a press without movement maps back to pressValue_.
    const int valueY =
        kTrackLength - kTrackInset - static_cast<int>(fraction * (kTrackLength - 2 * kTrackInset));
    // Global coordinates, two pixels right of the slider, because the track is a top-level window.
    const QPoint corner = mapToGlobal(QPoint(width() + 2, 0));
    track_->move(corner.x(), pressY_ - valueY);
    track_->show();
}

void CValueSlider::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        // Moves are never final, and MoveTo emits for them only when the value actually changed.
        MoveTo(ValueAtScreenY(event->globalPosition().toPoint().y()), false);
    }
}

void CValueSlider::mouseReleaseEvent(QMouseEvent* event) {
    // A release of another button, or one with no press recorded, is ignored.
    if (!dragging_ || event->button() != Qt::LeftButton) {
        return;
    }
    dragging_ = false;
    track_->hide();
    // The release reports the value once more as final, even when it is unchanged, and then closes
    // the edit.
    MoveTo(ValueAtScreenY(event->globalPosition().toPoint().y()), true);
    emit EditFinished();
}

void CValueSlider::keyPressEvent(QKeyEvent* event) {
    // A hundredth of the range. With an empty range the step is zero, and each key press still
    // emits a final, unchanged value.
    const double step = (highest_ - lowest_) / 100.0;
    if (event->key() == Qt::Key_Up) {
        StepBy(step);
    } else if (event->key() == Qt::Key_Down) {
        StepBy(-step);
    } else {
        // Other keys go to the base class, which leaves them to the parent.
        QWidget::keyPressEvent(event);
    }
}

// A step taken in the middle of a drag belongs to the drag's edit.
void CValueSlider::StepBy(double step) {
    if (!dragging_) {
        emit EditStarted();
    }
    MoveTo(std::clamp(value_ + step, lowest_, highest_), true);
    if (!dragging_) {
        emit EditFinished();
    }
}

void CValueSlider::MoveTo(double value, bool final) {
    // The values passed in are already clamped, so this sees a real change. A final call emits
    // even without one.
    const bool changed = value != value_;
    SetValue(value);
    if (changed || final) {
        emit ValueChanged(value_, final);
    }
}
