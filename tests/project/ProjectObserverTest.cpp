/*
 * Checks that CEffectProject tells its registered observers what kind of change each edit made.
 * CChangeLog keeps every notification in the order it arrives. Each table case builds a fresh
 * project with defaults, clears the modified flag, attaches the log and applies one edit. It then
 * checks the last recorded kind and that the project now counts as modified. The other tests check
 * that some actions notify nobody: writing back a value the project already has, a second
 * AddObserver of the same observer, edits made after RemoveObserver, and a renderer's texture
 * registration.
 */
#include "engine/ParticleEffect.h"
#include "engine/ParticleTextures.h"
#include "engine/ParticleType.h"
#include "project/EffectProject.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Records every notification it receives, in arrival order, so tests can check both the last kind
// and the total count.
class CChangeLog : public CProjectObserver {
public:
    void ProjectChanged(ProjectChange change) override { changes.push_back(change); }
    std::vector<ProjectChange> changes;
};

// Dereferences the project's editable effect without a check; the tests call it only after
// InitDefaults has succeeded.
CParticleEffect& CurrentEffect(CEffectProject& project) {
    return *project.CurrentEditableEffect();
}

// Each case pairs one edit with the change kind the last notification must carry; the case name
// goes into failure messages.
TEST(ProjectObserverTest, EachStoredChangeSaysWhatChanged) {
    const struct {
        const char* name;
        std::function<void(CEffectProject&)> change;
        ProjectChange expected;
    } cases[] = {
        {"stage width", [](CEffectProject& p) { p.SetStageWidth(123); }, ProjectChange::Stage},
        {"effect mode", [](CEffectProject& p) { p.SetEffectMode(EffectMode::Intro); }, ProjectChange::Stage},
        {"effect offset", [](CEffectProject& p) { CurrentEffect(p).SetOffsetX(7.0f); },
         ProjectChange::EffectParameters},
        {"effect removed", [](CEffectProject& p) { p.RemoveEffect(p.EffectAt(0)); },
         ProjectChange::EffectParameters},
        {"effect source",
         [](CEffectProject& p) { CurrentEffect(p).SetMaskImage(CurrentEffect(p).MaskImagePath()); },
         ProjectChange::EffectSource},
        {"particle texture",
         [](CEffectProject& p) { CurrentEffect(p).ParticleTypeAt(0)->SetTexture("Shape/Circle.bmp"); },
         ProjectChange::Textures},
        {"background use", [](CEffectProject& p) { p.SetUseBackgroundImage(true); },
         ProjectChange::Background},
        {"transparent colour", [](CEffectProject& p) { p.SetTransparentColor(MakeColorRef(1, 2, 3)); },
         ProjectChange::Background},
        {"publish format",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) { publish.ChooseFormat(PublishFormat::Flv); });
         },
         ProjectChange::PublishSettings},
        {"AVI width",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) { publish.SetWidth(PublishFormat::Avi, 64); });
         },
         ProjectChange::PublishSettings},
        {"SWF quality",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) {
                 // Flips between 1 and 2 against the current SWF quality so the written value
                 // always differs; writing the same value notifies nobody, as the next test shows.
                 publish.SetQuality(PublishFormat::Swf,
                                    p.PublishSettings().Video(PublishFormat::Swf).quality == 1 ? 2 : 1);
             });
         },
         ProjectChange::PublishSettings},
        {"MOV quality",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) { publish.SetQuality(PublishFormat::Mov, 0); });
         },
         ProjectChange::PublishSettings},
        {"WebM page",
         [](CEffectProject& p) {
             p.EditPublish(
                 [&](CPublishSettings& publish) { publish.SetCreateHtml(PublishFormat::WebM, true); });
         },
         ProjectChange::PublishSettings},
    };
    for (const auto& c : cases) {
        // A fresh project per case keeps one case's notifications and modified flag from reaching
        // the next.
        CEffectProject project;
        ASSERT_TRUE(project.InitDefaults());
        // Clearing here makes the IsModified check below prove that this case's edit alone set the
        // flag.
        project.ClearModified();
        CChangeLog log;
        project.AddObserver(&log);
        c.change(project);
        // Stops the case before back() could be called on an empty vector.
        ASSERT_FALSE(log.changes.empty()) << c.name;
        // Only the last notification is compared, so an edit that sends several passes as long as
        // the final one matches.
        EXPECT_EQ(log.changes.back(), c.expected) << c.name;
        EXPECT_TRUE(project.IsModified()) << c.name;
        // log is destroyed before project at the end of each pass, so detaching it first leaves
        // the project no pointer to a dead observer.
        project.RemoveObserver(&log);
    }
}

TEST(ProjectObserverTest, UnchangedValuesAndRemovedObserversHearNothing) {
    CEffectProject project;
    ASSERT_TRUE(project.InitDefaults());
    CChangeLog log;
    project.AddObserver(&log);
    // The single-entry vector checked below proves the repeated registration was ignored.
    project.AddObserver(&log); // added once only
    // Writing back the current width, and below the current SWF quality, must not notify.
    project.SetStageWidth(project.StageWidth());
    project.EditPublish([&](CPublishSettings& publish) {
        publish.SetQuality(PublishFormat::Swf, project.PublishSettings().Video(PublishFormat::Swf).quality);
    });
    EXPECT_TRUE(log.changes.empty());
    // Adding 1 guarantees a real change, which must produce exactly one Stage notification.
    project.SetStageHeight(project.StageHeight() + 1);
    EXPECT_EQ(log.changes, std::vector<ProjectChange>{ProjectChange::Stage});
    project.RemoveObserver(&log);
    // After RemoveObserver this second real change must leave the log at one entry.
    project.SetStageHeight(project.StageHeight() + 1);
    EXPECT_EQ(log.changes.size(), 1u);
}

// A renderer's textures are its own: registering them (a publish run does, on a thread of its
// own) tells the project's observers nothing and changes nothing.
TEST(ProjectObserverTest, ARenderersTexturesLeaveTheProjectAlone) {
    CEffectProject project;
    ASSERT_TRUE(project.InitDefaults());
    project.ClearModified();
    CChangeLog log;
    project.AddObserver(&log);
    CParticleTextures textures;
    // Registration is handed the project itself; the log must still be empty and the modified flag
    // still clear afterwards.
    textures.Register(project);
    EXPECT_TRUE(log.changes.empty());
    EXPECT_FALSE(project.IsModified());
}

} // namespace
