/*
 * Brackets each press-to-release drag of a Qt slider with BeginEdit and EndEdit on the host.
 */
#include "app/DragEdit.h"

#include <QAbstractSlider>

void EditWhileDragged(QAbstractSlider* slider, CDocumentHost& host) {
    QObject::connect(slider, &QAbstractSlider::sliderPressed, slider, [&host] { host.BeginEdit(); });
    QObject::connect(slider, &QAbstractSlider::sliderReleased, slider, [&host] { host.EndEdit(); });
}
