#pragma once

#include <QObject>

#include "app/DocumentHost.h"

class QAbstractSlider;

// Makes each drag of a control one edit of the document, so one undo step: the control says when
// a drag starts (EditStarted) and ends (EditFinished); a keyboard step it takes is an edit of its
// own. The value sliders, the key editors and the stage preview's handles say so.
template <typename Control>
    requires requires { &Control::EditStarted; }
void EditWhileDragged(Control* control, CDocumentHost& host) {
    QObject::connect(control, &Control::EditStarted, control, [&host] { host.BeginEdit(); });
    QObject::connect(control, &Control::EditFinished, control, [&host] { host.EndEdit(); });
}

// A Qt slider's drag, from its press to its release; a step of its keys is one change.
void EditWhileDragged(QAbstractSlider* slider, CDocumentHost& host);
