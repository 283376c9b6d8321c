#include "app/ColorPickerPopup.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "app/ColorGrid.h"
#include "app/ColorPalette.h"

CColorPickerPopup::CColorPickerPopup(const QRect& anchor, ColorRef color, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), anchor_(anchor), picked_(color) {
    setAccessibleName("Colour picker");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 6);
    grid_ = new CColorGrid(this);
    grid_->SetCurrent(color);
    auto* close = new QPushButton("Close", this);
    close->setAccessibleName("Close");
    close->setAutoDefault(false);
    layout->addWidget(grid_);
    layout->addWidget(close, 0, Qt::AlignHCenter);
    setStyleSheet("CColorPickerPopup { border: 1px solid palette(dark); }");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(grid_, &CColorGrid::ColorPicked, this, [this](ColorRef picked) {
        picked_ = picked;
        accept();
    });
}

void CColorPickerPopup::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    adjustSize();
    QScreen* screen = QGuiApplication::screenAt(anchor_.center());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen != nullptr) {
        move(PopupPosition(anchor_, frameGeometry().size(), screen->geometry()));
    }
    grid_->setFocus();
}
