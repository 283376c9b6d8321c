#pragma once

#include <memory>

#include "ScriptedPrompts.h"
#include "app/MainWindow.h"
#include "project/EffectProject.h"
#include "project/SettingsStore.h"
#include "support/TempFolder.h"

// The program's window on a project of its own, with settings in a temporary folder. The window
// goes first, since it refers to everything else here.
struct STestProgram {
    CTempFolder folder;
    CSettingsStore settings{folder.File("vantorix.ini")};
    CEffectProject project;
    CScriptedPrompts prompts;
    std::unique_ptr<CMainWindow> window;
    ~STestProgram() { window.reset(); }
};
