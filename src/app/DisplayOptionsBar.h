#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <string>

class CPreviewView;
class CSettingsStore;
class QMenu;
class QToolButton;

// Which preview pane the options belong to: the source pane switches between the background and
// the source bitmap, the effect pane shows or hides the background. The background pane (of the
// Workspace page) shows the keyed background alone and has no options.
enum class PreviewPane { Source, Effect, Background };

// The display options of a preview pane: the check buttons "B", "E", "S", "A", "G" and the
// "Display option" popup with the same five choices, kept in the settings under the pane's
// section ("SourcePreview" or "EffectPreview") and read back when the pane opens.
class CDisplayOptionsBar : public QWidget {
    Q_OBJECT
public:
    enum Option { Background, Particles, SourceArea, Transparency, StageBorder, kOptionCount };

    CDisplayOptionsBar(CPreviewView& preview, const CSettingsStore& settings, PreviewPane pane,
                       QWidget* parent = nullptr);

    // The settings section of a pane.
    static const char* Section(PreviewPane pane);
    // Reads the stored options into the renderer (its current values as defaults).
    void ReadSettings();
    void WriteSettings() const;
    // Toggles an option as its button or menu item does.
    void Toggle(Option option);
    bool IsOn(Option option) const;
    // Reads the renderer's options into the buttons; "A" only with a background file.
    void UpdateControls();
    QToolButton* Button(Option option) const { return buttons_[option]; }
    QToolButton* MenuButton() const { return menuButton_; }

private:
    QString OptionText(Option option) const;
    void ShowMenu();

    CPreviewView& preview_;
    const CSettingsStore& settings_;
    PreviewPane pane_;
    std::array<QToolButton*, kOptionCount> buttons_{};
    QToolButton* menuButton_ = nullptr;
};
