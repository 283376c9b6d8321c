#pragma once

#include <QFuture>
#include <QListWidget>
#include <atomic>

// The gallery of the preset pictures in the Library folder. Items show "Reading..." until their
// picture has been read by a background thread, so the page never waits for the disk.
class CPresetGallery : public QListWidget {
    Q_OBJECT
public:
    static constexpr int kItemSize = 150;

    explicit CPresetGallery(QWidget* parent = nullptr);
    ~CPresetGallery() override;

    // Lists the pictures of the folder anew (the presets in gallery order, then any others) and
    // starts reading them.
    void Reload(const QString& libraryFolder);
    // Marks the item of that preset (without regard to case) as selected, without choosing it.
    void ShowSelected(const QString& presetName);
    // Every item holds its picture.
    bool IsLoaded() const { return pending_ == 0; }
    // The columns of items across the gallery's width.
    int ColumnCount() const;

signals:
    void PresetChosen(const QString& presetName);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void StopLoading();
    void SetPicture(int generation, int row, const QImage& picture);
    static QIcon ReadingIcon();

    QFuture<void> loading_;
    std::atomic<bool> stop_{false};
    int pending_ = 0;
    int generation_ = 0;
};
