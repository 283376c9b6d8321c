#include "app/PresetGallery.h"

#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QResizeEvent>
#include <QtConcurrent/QtConcurrentRun>
#include <algorithm>

#include "engine/PresetFactory.h"

namespace {

// The pictures of the folder: the presets in gallery order first, then any other .jpg by name.
QStringList GalleryFiles(const QDir& folder) {
    QStringList names =
        folder.entryList({"*.jpg", "*.JPG", "*.Jpg"}, QDir::Files, QDir::Name | QDir::IgnoreCase);
    QStringList ordered;
    for (const std::string& preset : PresetGalleryNames()) {
        for (const QString& name : names) {
            if (QFileInfo(name).completeBaseName().compare(QString::fromStdString(preset),
                                                           Qt::CaseInsensitive) == 0) {
                ordered << name;
            }
        }
    }
    for (const QString& name : names) {
        if (!ordered.contains(name)) {
            ordered << name;
        }
    }
    return ordered;
}

} // namespace

CPresetGallery::CPresetGallery(QWidget* parent) : QListWidget(parent) {
    setAccessibleName("Effects");
    setViewMode(QListView::IconMode);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setIconSize(QSize(kItemSize, kItemSize * 3 / 4));
    setGridSize(QSize(kItemSize, kItemSize));
    setUniformItemSizes(true);
    setWordWrap(true);
    connect(this, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { emit PresetChosen(item->text()); });
    connect(this, &QListWidget::itemActivated, this,
            [this](QListWidgetItem* item) { emit PresetChosen(item->text()); });
}

int CPresetGallery::ColumnCount() const {
    return std::max(1, viewport()->width() / gridSize().width());
}

// As many columns of items as the width holds, the room left shared out between them, so the
// gallery fills its width without a ragged gap at the right.
void CPresetGallery::resizeEvent(QResizeEvent* event) {
    const int columns = std::max(1, viewport()->width() / kItemSize);
    const QSize grid(std::max(kItemSize, viewport()->width() / columns), kItemSize);
    if (grid != gridSize()) {
        setGridSize(grid);
    }
    QListWidget::resizeEvent(event);
}

CPresetGallery::~CPresetGallery() {
    StopLoading();
}

void CPresetGallery::StopLoading() {
    stop_ = true;
    loading_.waitForFinished();
    stop_ = false;
}

QIcon CPresetGallery::ReadingIcon() {
    QImage placeholder(kItemSize, kItemSize * 3 / 4, QImage::Format_RGB32);
    placeholder.fill(QColor(40, 40, 48));
    QPainter painter(&placeholder);
    painter.setPen(Qt::lightGray);
    painter.drawText(placeholder.rect(), Qt::AlignCenter, "Reading...");
    return QIcon(QPixmap::fromImage(placeholder));
}

void CPresetGallery::Reload(const QString& libraryFolder) {
    StopLoading();
    clear();
    const QDir folder(libraryFolder);
    const QStringList files = GalleryFiles(folder);
    const QIcon reading = ReadingIcon();
    QStringList paths;
    for (const QString& file : files) {
        auto* item = new QListWidgetItem(reading, QFileInfo(file).completeBaseName(), this);
        item->setToolTip(item->text());
        item->setTextAlignment(Qt::AlignHCenter | Qt::AlignTop);
        paths << folder.filePath(file);
    }
    pending_ = static_cast<int>(paths.size());
    const int generation = ++generation_;
    const QSize size = iconSize();
    loading_ = QtConcurrent::run([this, paths, size, generation] {
        for (int row = 0; row < paths.size() && !stop_; ++row) {
            QImageReader reader(paths.at(row));
            reader.setScaledSize(reader.size().scaled(size, Qt::KeepAspectRatio));
            const QImage picture = reader.read();
            QMetaObject::invokeMethod(
                this, [this, row, picture, generation] { SetPicture(generation, row, picture); },
                Qt::QueuedConnection);
        }
    });
}

void CPresetGallery::SetPicture(int generation, int row, const QImage& picture) {
    // A picture read for the list before the last reload belongs to no item now.
    if (generation != generation_) {
        return;
    }
    if (QListWidgetItem* entry = item(row)) {
        if (!picture.isNull()) {
            entry->setIcon(QIcon(QPixmap::fromImage(picture)));
        }
        --pending_;
    }
}

void CPresetGallery::ShowSelected(const QString& presetName) {
    const auto found = findItems(presetName, Qt::MatchFixedString);
    if (found.isEmpty()) {
        clearSelection();
        return;
    }
    setCurrentItem(found.front(), QItemSelectionModel::ClearAndSelect);
    scrollToItem(found.front());
}
