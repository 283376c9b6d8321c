#pragma once

#include <QWidget>
#include <vector>

#include "app/DocumentHost.h"

class CParticleEffect;
class CProjectFollower;
class CValueSlider;
class QLabel;
class QLineEdit;

// The Fine Tune page's "General" page: the editable effect's density, speed, size, life and the
// two preset parameters (labelled and shown as the preset says), each a field with a value slider,
// and its start and duration, which stay hidden and follow the whole project in the Looping mode.
// It follows the project as a workflow page does.
class CGeneralTunePage : public QWidget {
    Q_OBJECT
public:
    // The rows in the order Apply stores them.
    enum Row { StartAt, Duration, Density, Speed, Size, Life, Param1, Param2, kRowCount };

    CGeneralTunePage(CDocumentHost& host, QWidget* parent = nullptr);

    void Apply();
    void UpdateControls();
    // Runs UpdateControls now.
    void ShowProject();

    QLineEdit* Field(Row row) const { return rows_[row].field; }
    CValueSlider* Slider(Row row) const { return rows_[row].slider; }
    QLabel* Label(Row row) const { return rows_[row].label; }

private:
    struct SControls {
        QLabel* label = nullptr;
        QLineEdit* field = nullptr;
        CValueSlider* slider = nullptr;
        QLabel* unit = nullptr;
    };

    void CreateRow(Row row, int gridRow, class QGridLayout* grid);
    void OnSliderMoved(Row row, double value);
    void StoreValue(CParticleEffect& effect, Row row, double value) const;
    void UpdateValues(const CParticleEffect& effect);
    void UpdateVisibility(const CParticleEffect* effect);
    void ShowRow(Row row, bool shown);

    CDocumentHost& host_;
    CProjectFollower* follower_ = nullptr;
    std::vector<SControls> rows_;
};
