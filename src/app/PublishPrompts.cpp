/*
 * Default answers of the publish prompts: each method opens one Qt dialog or desktop call over the
 * stored parent window and turns its outcome into a string, an optional or a flag, so a subclass
 * can answer in its place.
 */
#include "app/PublishPrompts.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "app/AviCodecDialog.h"
#include "app/PublishCompletedDialog.h"

namespace {

const char* const kAppName = "Vantorix";

} // namespace

QString CPublishPrompts::ChooseOutputFile(const QString& filter, const QString& startPath) {
    // AcceptSave makes the Qt dialog ask before replacing an existing file, and AnyFile accepts a
    // name that is not yet on disk.
    QFileDialog dialog(parent_, "Save as", startPath, filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // A cancel and an accepted dialog with no selection both give an empty string, which callers
    // read as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString CPublishPrompts::ChooseOutputFolder(const QString& startPath) {
    return QFileDialog::getExistingDirectory(parent_, "Choose the output folder", startPath);
}

std::optional<SAviCodecChoice> CPublishPrompts::ChooseAviCodec(const SAviCodecChoice& current) {
    CAviCodecDialog dialog(current, parent_);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    return dialog.Choice();
}

bool CPublishPrompts::ConfirmAfterPublishAction(const CSettingsStore& settings) {
    CPublishCompletedDialog dialog(settings, parent_);
    return dialog.exec() == QDialog::Accepted;
}

void CPublishPrompts::ShowNotice(const QString& message) {
    QMessageBox::information(parent_, kAppName, message);
}

void CPublishPrompts::ShowError(const QString& message) {
    QMessageBox::critical(parent_, kAppName, message);
}

bool CPublishPrompts::OpenLocalPath(const QString& path) {
    // fromLocalFile makes a file URL, so a space or # in the path stays part of the path.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool CPublishPrompts::OpenWebAddress(const QString& address) {
    return QDesktopServices::openUrl(QUrl(address));
}
