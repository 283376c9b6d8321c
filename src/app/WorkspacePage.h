#pragma once

#include "app/PreviewPage.h"

class CMediaLoad;
struct SBackgroundFile;

class CColorSwatch;
class CPlaybackBar;
class CUserPrompts;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

// The stage (size, frame rate, duration), the background (a flat color, or a picture, animated
// GIF or SWF file) and how transparency is taken from the background, with a preview of the
// background on the stage.
class CWorkspacePage : public CPreviewPage {
    Q_OBJECT
public:
    CWorkspacePage(CDocumentHost& host, CUserPrompts& prompts, QWidget* parent = nullptr);

    void Apply() override;
    void UpdateControls() override;

    // For the tests and the screenshots.
    QLineEdit* StageWidthField() const { return stageWidth_; }
    QLineEdit* StageHeightField() const { return stageHeight_; }
    QLineEdit* FrameRateField() const { return frameRate_; }
    QLineEdit* DurationField() const { return duration_; }
    QRadioButton* ImageRadio() const { return imageRadio_; }
    CPreviewView& Preview() const;
    CPlaybackBar& PlaybackBar() const;
    // Runs the background choice with a path already chosen: the file is read away from the
    // window, and taken when it was read.
    void UseBackgroundFile(const QString& path);
    bool IsReadingBackground() const;
    QLabel* ReadingNote() const { return readingNote_; }

private:
    QWidget* CreateBackgroundGroup();
    QWidget* CreateDimensionGroup();
    QWidget* CreateTransparencyControls();
    QWidget* CreateStageGroup();
    QLineEdit* ReadOnlyField();
    QLineEdit* NumberField(bool fraction);
    void ConnectControls();
    void OnBackgroundKindChosen(bool useImage);
    void OnBrowse();
    void TakeBackgroundFile(const QString& path, bool read, const SBackgroundFile& background);
    void AskToFollowBackground();
    void OnTransparencyModeChosen(int index);
    void OnToleranceMoved(int value);
    void ApplyStage();
    void ApplyBackgroundColors();
    void UpdateBackgroundFields();
    void UpdateVisibility();

    CUserPrompts& prompts_;
    QRadioButton* flatRadio_ = nullptr;
    QRadioButton* imageRadio_ = nullptr;
    CColorSwatch* flatColor_ = nullptr;
    QLineEdit* path_ = nullptr;
    QPushButton* browse_ = nullptr;
    QGroupBox* dimensionGroup_ = nullptr;
    QLineEdit* backgroundWidth_ = nullptr;
    QLineEdit* backgroundHeight_ = nullptr;
    QLineEdit* backgroundFrameRate_ = nullptr;
    QLineEdit* backgroundLength_ = nullptr;
    QLineEdit* backgroundFrames_ = nullptr;
    QList<QWidget*> animationOnly_;
    QLabel* transparencyLabel_ = nullptr;
    QComboBox* transparency_ = nullptr;
    QList<QWidget*> manualTransparencyOnly_;
    CColorSwatch* transparentColor_ = nullptr;
    QLineEdit* tolerance_ = nullptr;
    QSlider* toleranceSlider_ = nullptr;
    QLineEdit* stageWidth_ = nullptr;
    QLineEdit* stageHeight_ = nullptr;
    QLineEdit* frameRate_ = nullptr;
    QLineEdit* duration_ = nullptr;
    QLabel* durationSeconds_ = nullptr;
    QLabel* readingNote_ = nullptr;
    CMediaLoad* load_ = nullptr;
};
