#pragma once

#include <memory>

#include "app/DocumentHost.h"
#include "project/EffectProject.h"
#include "project/SettingsStore.h"
#include "support/TempFolder.h"

// A document with settings of its own for a page tested without the main window.
class CTestDocumentHost : public CDocumentHost {
public:
    CTestDocumentHost() : settings_(folder_.File("vantorix.ini")) { project_.InitDefaults(); }

    CEffectProject& Project() override { return project_; }
    const CSettingsStore& Settings() const override { return settings_; }
    void Refresh() override { ++refreshCount; }
    void NotifyAll(PageNotice) override {}

    int refreshCount = 0;

private:
    CTempFolder folder_;
    CSettingsStore settings_;
    CEffectProject project_;
};
