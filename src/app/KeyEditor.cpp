#include "app/KeyEditor.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <cstdlib>

CKeyEditor::CKeyEditor(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(120, 28);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QRect CKeyEditor::Track() const {
    return rect().adjusted(kTrackInset, 0, -kTrackInset, 0);
}

int CKeyEditor::KeyX(float time) const {
    const QRect track = Track();
    return track.left() + static_cast<int>(static_cast<float>(track.width()) * time);
}

float CKeyEditor::TimeAt(int x) const {
    const QRect track = Track();
    return track.width() > 0 ? static_cast<float>(x - track.left()) / static_cast<float>(track.width())
                             : 0.0f;
}

int CKeyEditor::KeyNear(int x, int reach) const {
    for (int i = 0; i < KeyCount(); ++i) {
        if (std::abs(x - KeyX(KeyTime(i))) <= reach) {
            return i;
        }
    }
    return -1;
}

void CKeyEditor::NotifyChanged() {
    update();
    emit Changed();
}

void CKeyEditor::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    if (!IsBound()) {
        return;
    }
    PaintTrack(painter, Track());
    for (int i = 0; i < KeyCount(); ++i) {
        PaintKey(painter, i, KeyX(KeyTime(i)), i == selected_);
    }
    painter.setPen(palette().color(hasFocus() ? QPalette::Highlight : QPalette::Mid));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

QColor CKeyEditor::KeyFill(int) const {
    return Qt::white;
}

// A triangle pointing up at the key's column; the selected key's is outlined in the highlight.
void CKeyEditor::PaintKey(QPainter& painter, int index, int x, bool selected) const {
    const int bottom = height() - 2;
    const QPoint corners[] = {{x, bottom - 8}, {x - 4, bottom}, {x + 4, bottom}};
    painter.setPen(
        QPen(selected ? palette().color(QPalette::Highlight) : QColor(Qt::black), selected ? 2 : 1));
    painter.setBrush(KeyFill(index));
    painter.drawPolygon(corners, 3);
}

void CKeyEditor::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !IsBound() || !isEnabled()) {
        return;
    }
    const int x = event->position().toPoint().x();
    emit EditStarted();
    selected_ = KeyNear(x, kKeyReach);
    dragging_ = false;
    if (selected_ < 0) {
        // A key added here starts a drag of its own, like a key that was hit.
        selected_ = AddKeyAt(TimeAt(x));
        emit Changed();
    }
    if (selected_ >= 0) {
        dragging_ = true;
        dragStartX_ = x;
        dragStartTime_ = KeyTime(selected_);
    } else {
        emit EditFinished();
    }
    setFocus();
    update();
}

void CKeyEditor::DragTo(int x) {
    const QRect track = Track();
    if (!dragging_ || selected_ < 0 || track.width() <= 0) {
        return;
    }
    const float moved = static_cast<float>(x - dragStartX_) / static_cast<float>(track.width());
    if (moved != 0.0f) {
        selected_ = MoveKeyTo(selected_, dragStartTime_ + moved);
    }
}

void CKeyEditor::mouseMoveEvent(QMouseEvent* event) {
    if (dragging_) {
        DragTo(event->position().toPoint().x());
        NotifyChanged();
    }
}

void CKeyEditor::mouseReleaseEvent(QMouseEvent* event) {
    if (dragging_ && event->button() == Qt::LeftButton) {
        DragTo(event->position().toPoint().x());
        dragging_ = false;
        dragStartTime_ = -1.0f;
        NotifyChanged();
        emit EditFinished();
    }
}

void CKeyEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!IsBound() || !isEnabled()) {
        return;
    }
    dragging_ = false;
    const int key = KeyNear(event->position().toPoint().x(), EditReach());
    if (key >= 0) {
        selected_ = key;
        update();
        EditKey(key);
    }
}

void CKeyEditor::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && selected_ >= 0 && selected_ < KeyCount()) {
        RemoveKeyAt(selected_);
        selected_ = -1;
        NotifyChanged();
        return;
    }
    QWidget::keyReleaseEvent(event);
}
