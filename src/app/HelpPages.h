#pragma once

#include <QString>

// The help pages bundled beside the program, opened in the desktop's browser. A topic is a section
// of the pages ("effect-source"); empty opens them at the start. False when the pages are missing
// or no browser took them; errorText then says which file.
bool OpenHelpPages(const QString& topic, QString& errorText);
