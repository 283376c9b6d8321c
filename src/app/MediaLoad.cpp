#include "app/MediaLoad.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QtConcurrent/QtConcurrentRun>

CMediaLoad::CMediaLoad(QLabel* note, QObject* parent) : QObject(parent), note_(note) {
    note_->hide();
    connect(&watcher_, &QFutureWatcher<void>::finished, this, &CMediaLoad::OnFinished);
}

CMediaLoad::~CMediaLoad() {
    if (busy_) {
        watcher_.waitForFinished();
        QGuiApplication::restoreOverrideCursor();
    }
}

bool CMediaLoad::Start(const QString& file, std::function<void()> read, std::function<void()> take) {
    if (busy_) {
        return false;
    }
    busy_ = true;
    take_ = std::move(take);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    note_->setText(QString("Reading %1 ...").arg(QFileInfo(file).fileName()));
    note_->show();
    watcher_.setFuture(QtConcurrent::run(std::move(read)));
    return true;
}

void CMediaLoad::OnFinished() {
    busy_ = false;
    note_->hide();
    QGuiApplication::restoreOverrideCursor();
    const std::function<void()> take = std::move(take_);
    take_ = nullptr;
    if (take) {
        take();
    }
}
