#pragma once

#include <QWidget>
#include <array>

#include "app/DocumentHost.h"

class CGradientEditor;
class CProjectFollower;
class COpacityEditor;
class CValueSlider;
class QLabel;
class QLineEdit;

// The Fine Tune page's "Color" page: one row for each particle type of the editable effect (up to
// four), with its color gradient and opacity editors and its Repeat count with a value slider.
// It follows the project as a workflow page does.
class CColorTunePage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRowCount = 4;
    static constexpr int kMostRepeats = 10;

    explicit CColorTunePage(CDocumentHost& host, QWidget* parent = nullptr);

    void Apply();
    void UpdateControls();
    // Runs UpdateControls now.
    void ShowProject();

    bool RowShown(int row) const;
    CGradientEditor* GradientEditor(int row) const { return rows_[row].gradient; }
    COpacityEditor* OpacityEditor(int row) const { return rows_[row].opacity; }
    QLineEdit* RepeatField(int row) const { return rows_[row].repeat; }
    CValueSlider* RepeatSlider(int row) const { return rows_[row].repeatSlider; }

private:
    struct SRow {
        QLabel* label = nullptr;
        CGradientEditor* gradient = nullptr;
        COpacityEditor* opacity = nullptr;
        QLabel* repeatLabel = nullptr;
        QLineEdit* repeat = nullptr;
        CValueSlider* repeatSlider = nullptr;
    };

    void CreateRow(int row, class QGridLayout* grid);
    void ShowRow(int row, bool shown);
    void OnRepeatMoved(int row, double value);

    CDocumentHost& host_;
    CProjectFollower* follower_ = nullptr;
    std::array<SRow, kRowCount> rows_;
};
