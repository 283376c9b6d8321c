// The Select Effect page: the gallery of the rendered preset pictures, choosing a preset, a project
// opened with another preset, and the effect modes with their descriptions.

#include <QComboBox>
#include <QLabel>
#include <QtTest>

#include "TestDocumentHost.h"
#include "app/PresetGallery.h"
#include "app/SelectEffectPage.h"
#include "base/Paths.h"
#include "engine/ParticleEffect.h"
#include "engine/PresetFactory.h"

// Drives the Select Effect page through a test document host, covering the preset gallery, preset
// choice, opened projects and the effect mode list.
class CSelectEffectPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CTestDocumentHost> host_;
    // The page is built on host_, so cleanup destroys it first.
    std::unique_ptr<CSelectEffectPage> page_;

    CEffectProject& Project() { return host_->Project(); }
    CSelectEffectPage& Page() { return *page_; }
    // Returns empty text unless exactly one gallery item is selected, so no selection and multiple
    // selections both fail a comparison.
    QString SelectedItem() {
        const auto selected = Page().Gallery().selectedItems();
        return selected.size() == 1 ? selected.front()->text() : QString();
    }

private slots:
    // A fresh host and page per test, activated as a shown tab would be.
    void init() {
        host_ = std::make_unique<CTestDocumentHost>();
        page_ = std::make_unique<CSelectEffectPage>(*host_);
        Page().OnActivate();
    }
    void cleanup() {
        page_.reset();
        host_.reset();
    }

    void theGalleryShowsEveryPresetPictureOnceRead() {
        QStringList expected;
        for (const std::string& name : PresetGalleryNames()) {
            expected << QString::fromStdString(name);
        }
        QStringList shown;
        for (int row = 0; row < Page().Gallery().count(); ++row) {
            shown << Page().Gallery().item(row)->text();
        }
        QCOMPARE(shown, expected);
        // The pictures are loaded after the names appear, so this polls until the gallery reports
        // them loaded.
        QTRY_VERIFY(Page().Gallery().IsLoaded());
        // The rendered pictures are real pictures of the effect, not blank placeholders.
        const QImage fire = QImage(QString::fromStdString(JoinPath(AppFolder(), "Library/Fire.jpg")));
        QVERIFY(!fire.isNull());
        QCOMPARE(fire.width(), CPresetGallery::kItemSize);
        // A point a third of the way in is compared with one near the corner, so a single-colour
        // picture fails.
        QVERIFY(fire.pixelColor(fire.width() / 3, fire.height() / 3) != fire.pixelColor(2, 2));
        // Fire is the selection after activation with the default project.
        QCOMPARE(SelectedItem(), QString("Fire"));
    }

    void choosingAPresetReplacesTheEffectAndRebuildsThePreview() {
        Page().ChoosePreset("Smoke");
        QCOMPARE(Project().PresetName(), std::string("Smoke"));
        QCOMPARE(Project().EffectCount(), 1);
        // Choosing a preset leaves exactly one effect, a particle effect carrying that preset's
        // id.
        auto* effect = dynamic_cast<CParticleEffect*>(Project().EffectAt(0));
        QVERIFY(effect != nullptr);
        QCOMPARE(effect->PresetId(), PresetIdOfName("Smoke"));
        QVERIFY(Project().IsModified());
        QCOMPARE(Page().PreviewProject().PresetName(), std::string("Smoke"));
        // The preview project follows the chosen preset and has a 320-wide stage.
        QCOMPARE(Page().PreviewProject().StageWidth(), 320);
        QCOMPARE(SelectedItem(), QString("Smoke"));
    }

    void anOpenedProjectSelectsItsPresetWithoutReplacingTheEffect() {
        // Setting the preset with false and then clearing the modified flag stands for a project
        // just opened from disk.
        Project().SetPreset("Lava Lamp", false);
        Project().ClearModified();
        const CEffectNode* loaded = Project().EffectAt(0);
        Page().OnNotify(PageNotice::ProjectOpened);
        QCOMPARE(SelectedItem(), QString("Lava Lamp"));
        // The same pointer shows the loaded effect was kept rather than rebuilt from the preset.
        QCOMPARE(Project().EffectAt(0), loaded);
        QVERIFY(!Project().IsModified());
        QCOMPARE(Page().PreviewProject().PresetName(), std::string("Lava Lamp"));
    }

    void theModeListSetsTheModeAndShowsItsDescription() {
        QCOMPARE(Page().ModeList()->count(), 4);
        QCOMPARE(Page().ModeList()->itemText(2), QString("Intro Ending (No effect at start and end)"));
        for (int mode = 0; mode < 4; ++mode) {
            Page().ModeList()->setCurrentIndex(mode);
            // setCurrentIndex does not emit activated, which Qt sends only on user choice, so the
            // signal is raised by hand.
            emit Page().ModeList()->activated(mode);
            // The list index is expected to equal the EffectMode value.
            QCOMPARE(static_cast<int>(Project().GetEffectMode()), mode);
            // The description may be updated later, so it is polled.
            QTRY_COMPARE(Page().Description()->text(), CSelectEffectPage::ModeDescription(mode));
        }
        QVERIFY(CSelectEffectPage::ModeDescription(0).startsWith(
            "With Intro effect, the animation start with no"));
        QVERIFY(CSelectEffectPage::ModeDescription(9).startsWith("With Looping effect"));
    }
};

QTEST_MAIN(CSelectEffectPageTest)
#include "SelectEffectPageTest.moc"
