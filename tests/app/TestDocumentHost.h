#pragma once

#include <QStringList>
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
    void BeginEdit() override { ++openEdits; }
    void EndEdit() override { --openEdits; }
    void NotifyAll(PageNotice) override {}
    void ReportMediaProblems(const QString& problems) override { mediaProblems << problems; }
    void ShowNote(const QString& note) override { notes << note; }

    // Edits opened and not yet closed.
    int openEdits = 0;
    QStringList mediaProblems;
    QStringList notes;

private:
    CTempFolder folder_;
    CSettingsStore settings_;
    CEffectProject project_;
};
