#include "app/AfterPublishAction.h"

#include <QComboBox>
#include <QLabel>

#include "app/PublishPrompts.h"
#include "base/Paths.h"
#include "project/EffectProject.h"
#include "project/SettingsStore.h"
#include "publish/ImageSequenceWriter.h"
#include "publish/MovieFormats.h"
#include "publish/OutputFormats.h"

const char* const kAfterPublishSection = "AfterPublishAction";
const char* const kActionKey = "Action";
const char* const kRememberActionKey = "RememberAction";

namespace {

// The action a run takes when none was ever stored.
constexpr int kDefaultRunAction = static_cast<int>(AfterPublishAction::OpenTargetFolder);

std::string FirstPicturePath(const CEffectProject& project) {
    CImageSequenceWriter::SSettings settings;
    settings.folder = project.PublishSettings().OutputFolder();
    settings.name = project.PublishSettings().MovieName();
    settings.format = project.PublishSettings().Image().imageFormat;
    return CImageSequenceWriter(settings).FramePath(0);
}

// Whether the run wrote a web page beside the movie, which then is what a preview opens.
bool WritesWebPage(const CEffectProject& project, PublishFormat format) {
    const bool asked = project.PublishSettings().Video(format).createHtml;
    if (format == PublishFormat::Swf) {
        return asked;
    }
    const SMovieFormat* movie = FindMovieFormat(format);
    return movie != nullptr && movie->mimeType != nullptr && asked;
}

std::string PreviewPath(const CEffectProject& project, const SOutputFormat& format) {
    if (format.WritesFolder()) {
        return FirstPicturePath(project);
    }
    const std::string movie = OutputFilePath(project, format);
    if (WritesWebPage(project, format.format)) {
        return WithoutExtension(movie) + ".html";
    }
    return movie;
}

std::string FolderPath(const CEffectProject& project, const SOutputFormat& format) {
    return format.WritesFolder() ? project.PublishSettings().OutputFolder()
                                 : FolderOf(OutputFilePath(project, format));
}

} // namespace

QStringList AfterPublishActionTexts() {
    return {"Do nothing", "Open the target folder", "Preview result"};
}

QString AfterPublishTarget(const CEffectProject& project, int action) {
    const SOutputFormat* format = FindOutputFormat(project.PublishSettings().ChosenFormat());
    if (format == nullptr) {
        return {};
    }
    switch (static_cast<AfterPublishAction>(action)) {
    case AfterPublishAction::PreviewResult:
        return QString::fromStdString(PreviewPath(project, *format));
    case AfterPublishAction::OpenTargetFolder:
        return QString::fromStdString(FolderPath(project, *format));
    default:
        return {};
    }
}

void RunAfterPublishAction(const CEffectProject& project, const CSettingsStore& settings,
                           CPublishPrompts& prompts) {
    if (settings.GetInt(kAfterPublishSection, kRememberActionKey, 0) == 0 &&
        !prompts.ConfirmAfterPublishAction(settings)) {
        return;
    }
    const QString target =
        AfterPublishTarget(project, settings.GetInt(kAfterPublishSection, kActionKey, kDefaultRunAction));
    // The desktop gives no reason when nothing can show the file; the user at least learns of it.
    if (!target.isEmpty() && !prompts.OpenLocalPath(target)) {
        prompts.ShowError(QString("No program could be started to open %1.\n\nOpen it from its folder, or "
                                  "install a program for this kind of file.")
                              .arg(target));
    }
}

QComboBox* NewActionChoice(const CSettingsStore& settings, QWidget* parent, QLabel*& label) {
    auto* combo = new QComboBox(parent);
    combo->addItems(AfterPublishActionTexts());
    const int stored = settings.GetInt(kAfterPublishSection, kActionKey, kDefaultDialogAction);
    combo->setCurrentIndex(stored >= 0 && stored < combo->count() ? stored : kDefaultDialogAction);
    label = new QLabel("After publishing", parent);
    label->setBuddy(combo);
    combo->setAccessibleName(label->text());
    return combo;
}
