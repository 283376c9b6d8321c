#pragma once

#include <QString>
#include <optional>

#include "app/AviCodecChoice.h"

class CSettingsStore;
class QWidget;

// The choosers, notices and desktop launches of the Publish page and its runs. The program uses
// the desktop's own dialogs; tests answer in their place.
class CPublishPrompts {
public:
    explicit CPublishPrompts(QWidget* parent = nullptr) : parent_(parent) {}
    virtual ~CPublishPrompts() = default;
    void SetParent(QWidget* parent) { parent_ = parent; }

    // The output file of a movie format (empty when cancelled); the chooser asks before an
    // existing file is replaced and takes only files in existing folders.
    virtual QString ChooseOutputFile(const QString& filter, const QString& startPath);
    // A folder for the picture files (empty when cancelled).
    virtual QString ChooseOutputFolder(const QString& startPath);
    // The AVI compressor and its settings, starting from current; nothing when cancelled.
    virtual std::optional<SAviCodecChoice> ChooseAviCodec(const SAviCodecChoice& current);
    // Shows the "Publish is completed" dialog, which stores the user's choice. False when it was
    // closed other than with "Close".
    virtual bool ConfirmAfterPublishAction(const CSettingsStore& settings);
    virtual void ShowNotice(const QString& message);
    virtual void ShowError(const QString& message);
    // Opens a file or folder in the desktop's default application, or a web address in the
    // browser; never through a shell.
    virtual bool OpenLocalPath(const QString& path);
    virtual bool OpenWebAddress(const QString& address);

protected:
    QWidget* Parent() const { return parent_; }

private:
    QWidget* parent_;
};
