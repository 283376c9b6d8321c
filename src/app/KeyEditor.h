#pragma once

#include <QWidget>
#include <memory>

class CEffectProject;

// The behaviour the two key editors of the Color page share, on one curve over a particle's life.
// The track is the editor less 5 pixels at each side; a key at time t stands at track left +
// truncate(track width x t) and owns the track's whole height. A press on a key (within 4 pixels)
// selects it and starts dragging it; a press elsewhere adds a key there, valued as the curve is at
// that point. Dragging moves the selected key (keys closer than 0.03 merge, times stay within
// 0..1), Delete removes it, and a double click on a key opens its editor. Every change is
// reported through Changed, so the preview follows at once; a press with the drag it starts, up to
// the release, is one edit (EditStarted, the changes, EditFinished).
class CKeyEditor : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTrackInset = 5;
    static constexpr int kKeyReach = 4;

    explicit CKeyEditor(QWidget* parent = nullptr);

    virtual bool IsBound() const = 0;
    virtual int KeyCount() const = 0;
    virtual float KeyTime(int index) const = 0;
    int SelectedKey() const { return selected_; }
    QRect Track() const;
    // Where a key of that time stands, and the time at a column (not clamped).
    int KeyX(float time) const;
    float TimeAt(int x) const;

signals:
    void Changed();
    void EditStarted();
    void EditFinished();

protected:
    // Adds a key at the time with the curve's value there; returns its index.
    virtual int AddKeyAt(float time) = 0;
    // Moves the key to the time (clamped, merged); returns its new index.
    virtual int MoveKeyTo(int index, float time) = 0;
    virtual void RemoveKeyAt(int index) = 0;
    // The double click's editor of a key.
    virtual void EditKey(int index) = 0;
    // How far from a key a double click still opens it.
    virtual int EditReach() const { return kKeyReach; }
    virtual void PaintTrack(class QPainter& painter, const QRect& track) const = 0;
    // What a key's marker is filled with.
    virtual QColor KeyFill(int index) const;
    void NotifyChanged();

    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void PaintKey(QPainter& painter, int index, int x, bool selected) const;
    int KeyNear(int x, int reach) const;
    void DragTo(int x);

    int selected_ = -1;
    bool dragging_ = false;
    int dragStartX_ = 0;
    float dragStartTime_ = -1.0f;
};

// The key operations of an editor bound to a curve of keys over a particle's life (a color
// gradient or an opacity curve).
template <typename Curve> class TCurveKeyEditor : public CKeyEditor {
public:
    using CKeyEditor::CKeyEditor;

    // Null unbinds; the editor then shows nothing and takes no clicks.
    void Bind(Curve* curve, CEffectProject* project) {
        curve_ = curve;
        project_ = project;
        update();
    }
    Curve* BoundCurve() const { return curve_; }
    bool IsBound() const override { return curve_ != nullptr; }
    int KeyCount() const override { return curve_ ? curve_->KeyCount() : 0; }
    float KeyTime(int index) const override { return curve_->KeyAt(index)->Time(); }

protected:
    int MoveKeyTo(int index, float time) override { return curve_->IndexOf(curve_->MoveKey(index, time)); }
    void RemoveKeyAt(int index) override { curve_->RemoveKey(curve_->KeyAt(index)); }
    CEffectProject* Project() const { return project_; }

    Curve* curve_ = nullptr;
    CEffectProject* project_ = nullptr;
};
