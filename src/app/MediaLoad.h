#pragma once

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <functional>

class QLabel;

// Reads a picture or movie the user chose away from the window, which stays responsive however
// large the file. While it reads, the wait cursor shows and the page's note names the file; what
// was read is then taken on the window's thread. One read at a time.
class CMediaLoad : public QObject {
    Q_OBJECT
public:
    // note is the page's label for "Reading ..."; hidden while nothing is read.
    CMediaLoad(QLabel* note, QObject* parent);
    // Waits for a read under way: it may hold what the page gave it.
    ~CMediaLoad() override;

    bool IsBusy() const { return busy_; }
    // Runs read on a thread of the pool, then take on this object's thread. False (and nothing
    // run) while another read is under way.
    bool Start(const QString& file, std::function<void()> read, std::function<void()> take);

private:
    void OnFinished();

    QLabel* note_;
    QFutureWatcher<void> watcher_;
    std::function<void()> take_;
    bool busy_ = false;
};
