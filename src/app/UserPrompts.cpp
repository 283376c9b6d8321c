/*
 * Shows the program's questions, error messages and file choosers as modal Qt dialogs over the
 * widget set as parent, each titled with the application name. Each method blocks until the user
 * answers and turns the result into a plain value: an Answer, a bool, or a path that is empty when
 * the user cancels. Being virtual, each can be overridden to answer without showing a dialog.
 */
#include "app/UserPrompts.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

// The only filter the project choosers offer, so the open dialog lists only files with this
// extension.
const char* const kProjectFilter = "Vantorix Document File (*.pdm)";
// The first entry joins the extensions of all the later ones, and it is the filter selected when
// the chooser opens.
const char* const kPictureFilter =
    "All Picture Files (*.bmp *.jpg *.jif *.jpeg *.gif *.png *.tif *.tiff *.pcx *.tga *.swf);;"
    "Windows Bitmap (*.bmp);;JPEG (*.jpg *.jif *.jpeg);;GIF and animated GIF (*.gif);;"
    "Portable Network Graphics (*.png);;TIFF (*.tif *.tiff);;PCX (*.pcx);;Targa (*.tga);;"
    "Flash movie (*.swf)";
const char* const kAppName = "Vantorix";

} // namespace

// Yes is the default button, so Enter answers Yes. Any result other than Yes or No, such as
// closing the box, is mapped to Cancel.
Answer CUserPrompts::AskYesNoCancel(const QString& question) {
    const auto button =
        QMessageBox::question(parent_, kAppName, question,
                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    if (button == QMessageBox::Yes) {
        return Answer::Yes;
    }
    return button == QMessageBox::No ? Answer::No : Answer::Cancel;
}

bool CUserPrompts::AskYesNo(const QString& question) {
    return QMessageBox::question(parent_, kAppName, question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

void CUserPrompts::ShowError(const QString& message, const QString& details) {
    QMessageBox box(QMessageBox::Critical, kAppName, message, QMessageBox::Ok, parent_);
    // An empty details string shows no details button.
    box.setDetailedText(details);
    box.exec();
}

QString CUserPrompts::ChooseProjectToOpen(const QString& startPath) {
    return QFileDialog::getOpenFileName(parent_, "Open", startPath, kProjectFilter);
}

QString CUserPrompts::ChooseProjectToSave(const QString& startPath) {
    // A dialog object is used here instead of the static helper so that a default suffix can be
    // set. A name typed without an extension gets "pdm" appended.
    QFileDialog dialog(parent_, "Save as", startPath, kProjectFilter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix("pdm");
    // A rejected dialog, or an accepted one with no file, yields the empty string that callers
    // treat as a cancel.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    return dialog.selectedFiles().constFirst();
}

QString CUserPrompts::ChooseBackgroundFile(const QString& startPath) {
    return QFileDialog::getOpenFileName(parent_, "Open", startPath, kPictureFilter);
}
