#pragma once

#include <array>

#include "app/MediaLoad.h"
#include "app/PreviewPage.h"
#include "engine/ParticleEffect.h"
#include "render/MediaSources.h"

class CColorSwatch;
class CParticleEffect;
class CUserPrompts;
class CValueSlider;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// Which part of the color-keyed area emits, as the six section buttons choose it. The four
// one-sided edges combine; the outline and the filled area stand alone.
enum class EmitterSection { RowStarts, RowEnds, ColumnStarts, ColumnEnds, Outline, FilledArea };

// Where the particles are born: the effect's source picture, animated GIF or SWF movie, the key
// color with its tolerance, whether the matching or the other pixels count, which section of
// that area emits, and a preview of the source with the emitting area in yellow.
class CEffectSourcePage : public CPreviewPage {
    Q_OBJECT
public:
    static constexpr int kSectionCount = 6;

    CEffectSourcePage(CDocumentHost& host, CUserPrompts& prompts, QWidget* parent = nullptr);

    void Apply() override;
    void UpdateControls() override;

    // The section button's rule on an effect: a one-sided edge toggles and clears the outline and
    // the filled area; the outline or the filled area toggles and clears all the others.
    static void ToggleSection(CParticleEffect& effect, EmitterSection section);
    static bool SectionIsOn(const CParticleEffect& effect, EmitterSection section);

    // For the tests and the screenshots.
    QToolButton* SectionButton(EmitterSection section) const { return sections_[static_cast<int>(section)]; }
    QLabel* SectionNote() const { return sectionNote_; }
    // Runs Browse with a path already chosen: the file is read away from the window, and taken
    // when it was read.
    void UseSourceFile(const QString& path);
    bool IsReadingSource() const { return load_->IsBusy(); }
    QLabel* ReadingNote() const { return readingNote_; }

private:
    void UpdateSectionNote();
    QWidget* CreateSourceGroup();
    QWidget* CreateKeyGroup();
    QWidget* CreateSectionGroup();
    void ConnectControls();
    void OnBrowse();
    void OnMatchChosen(int index);
    void OnToleranceMoved(double value, bool final);
    void OnSectionClicked(EmitterSection section);
    void OnHelp();
    void TakeSourceFile(const QString& path, const SEffectSourceResult& result,
                        const SMaskSourceFile& source);
    // The mask follows a keying change: the source frame is rebuilt unless the preview plays.
    void RebuildSourceFrame();

    CUserPrompts& prompts_;
    QLineEdit* path_ = nullptr;
    QPushButton* browse_ = nullptr;
    QComboBox* match_ = nullptr;
    CColorSwatch* keyColor_ = nullptr;
    QLineEdit* tolerance_ = nullptr;
    CValueSlider* toleranceSlider_ = nullptr;
    std::array<QToolButton*, kSectionCount> sections_{};
    QLabel* sectionNote_ = nullptr;
    QLabel* sourceNote_ = nullptr;
    QLabel* readingNote_ = nullptr;
    CMediaLoad* load_ = nullptr;
};
