/*
 * Builds a modal dialog with a heading line above a list of messages, one list entry per message,
 * and a single Close button. Show builds it on the stack and blocks in exec until the user closes
 * it.
 */
#include "app/ErrorReportDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

CErrorReportDialog::CErrorReportDialog(QWidget* parent, const QString& title, const QString& line,
                                       const std::vector<std::string>& messages)
    : QDialog(parent) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel(line, this);
    auto* list = new QListWidget(this);
    // The heading becomes the list's buddy, and the list takes the heading's text as its
    // accessible name, so assistive tools announce the list by that line.
    heading->setBuddy(list);
    list->setAccessibleName(line);
    for (const std::string& message : messages) {
        list->addItem(QString::fromStdString(message));
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // Close is a reject role, so it ends exec through reject.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(heading);
    layout->addWidget(list);
    layout->addWidget(buttons);
}

void CErrorReportDialog::Show(QWidget* parent, const QString& title, const QString& line,
                              const std::vector<std::string>& messages) {
    CErrorReportDialog dialog(parent, title, line, messages);
    dialog.exec();
}
