#pragma once

#include <QString>
#include <QStringList>

class CEffectProject;
class CPublishPrompts;
class CSettingsStore;

// What happens after a publish run that finished: the user's choice, kept per user under
// "AfterPublishAction" with "Action" (the index of AfterPublishActionTexts()) and "RememberAction"
// (non-zero: act without asking).
enum class AfterPublishAction { DoNothing = 0, OpenTargetFolder = 1, PreviewResult = 2 };

// "Do nothing", "Open the target folder", "Preview result", in the order of their values.
QStringList AfterPublishActionTexts();

extern const char* const kAfterPublishSection;
extern const char* const kActionKey;
extern const char* const kRememberActionKey;
// The action the dialogs start with when none is stored.
constexpr int kDefaultDialogAction = static_cast<int>(AfterPublishAction::PreviewResult);

// The file or folder an action opens for the project's publish format; empty for none.
QString AfterPublishTarget(const CEffectProject& project, int action);

// Asks with the "Publish is completed" dialog unless the user chose to be asked no more, then
// opens the target of the stored action with the desktop's default application.
void RunAfterPublishAction(const CEffectProject& project, const CSettingsStore& settings,
                           CPublishPrompts& prompts);

class QComboBox;
class QLabel;
class QWidget;
// The choice of action with its label "After publishing", as both dialogs show it, selecting the
// stored action (or the dialogs' default).
QComboBox* NewActionChoice(const CSettingsStore& settings, QWidget* parent, QLabel*& label);
