#pragma once

#include <QDialog>
#include <string>
#include <vector>

// "Error Report": a title line and the list of messages a project file gave, closed by "Close".
class CErrorReportDialog : public QDialog {
    Q_OBJECT
public:
    CErrorReportDialog(QWidget* parent, const QString& title, const QString& line,
                       const std::vector<std::string>& messages);
    static void Show(QWidget* parent, const QString& title, const QString& line,
                     const std::vector<std::string>& messages);
};
