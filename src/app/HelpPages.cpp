#include "app/HelpPages.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

#include "base/Paths.h"

bool OpenHelpPages(const QString& topic, QString& errorText) {
    const QString index = QString::fromStdString(JoinPath(AppFolder(), "help/index.html"));
    QUrl address = QUrl::fromLocalFile(index);
    if (!topic.isEmpty()) {
        address.setFragment(topic);
    }
    if (QFileInfo::exists(index) && QDesktopServices::openUrl(address)) {
        return true;
    }
    errorText = "The help could not be opened: " + index;
    return false;
}
