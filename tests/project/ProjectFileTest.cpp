/*
 * Tests the binary project format written and read by CEffectProject: fixed header offsets, record
 * sizes, byte-identical round trips, defaults for fields that older versions lack, optional tagged
 * tails, clamping of extreme values, and clean failures on cut, malformed, deeply nested or
 * unwritable files. Helpers serialize a project into an in-memory CArchive, read and patch
 * native-endian 32-bit integers at byte offsets, and load patched bytes back through a file in the
 * fixture's temporary folder. Most tests fill a project, serialize it, edit the bytes at an offset
 * found by search or computed from the layout, then load and compare.
 */
#include "base/Archive.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"
#include "engine/PresetFactory.h"
#include "project/EffectProject.h"
#include "support/FileContents.h"
#include "support/IoResultAssert.h"
#include "support/TempFolder.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The size settings of a format.
const SPublishSize& SizeOf(const CEffectProject& project, PublishFormat format) {
    // Dereferences the result of Find without a check, so the project must hold settings for the
    // format asked for.
    return project.PublishSettings().Find(format)->size;
}

// Writes the whole project into a fresh in-memory archive; a failed Serialize is recorded as a
// test failure, but whatever bytes were written are still returned.
Bytes Serialized(CEffectProject& project) {
    CArchive archive;
    EXPECT_TRUE(project.Serialize(archive));
    return archive.Bytes();
}

// memcpy avoids an unaligned int32 read at an arbitrary byte offset; the value is read in host
// byte order, as the archive writes it. The caller must keep offset + 4 within the buffer.
std::int32_t IntAt(const Bytes& bytes, std::size_t offset) {
    std::int32_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Overwrites four bytes in place; it never grows the buffer, so offset + 4 must not pass its end.
void PutInt(Bytes& bytes, std::size_t offset, std::int32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// Builds the four bytes that PutInt would store, for use as a search pattern or as a value to
// insert.
Bytes IntBytes(std::int32_t value) {
    Bytes bytes(4);
    PutInt(bytes, 0, value);
    return bytes;
}

// Removes count bytes starting at offset, shifting later bytes down, so offsets found before an
// erase are only valid for bytes in front of it.
void Erase(Bytes& bytes, std::size_t offset, std::size_t count) {
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
}

// Returns the first occurrence of the pattern. When it is absent, the failure is recorded and
// bytes.size() is returned, so the caller's patch then lands at the end.
std::size_t Find(const Bytes& bytes, const Bytes& pattern) {
    const auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    EXPECT_NE(at, bytes.end());
    return static_cast<std::size_t>(at - bytes.begin());
}

// Loads bytes the way Open does, from a file.
SIoResult LoadBytes(CEffectProject& project, const Bytes& bytes, const CTempFolder& folder) {
    // Every call writes to the same input.pdm, replacing the previous test input, because the
    // tests only need Load's file path and error message.
    const std::string path = folder.File("input.pdm");
    WriteFileBytes(path, bytes);
    std::vector<std::string> messages;
    SIoResult loaded = project.Load(path, messages);
    // A successful or failed load is expected to add no messages; problems are reported through
    // the returned SIoResult instead.
    EXPECT_TRUE(messages.empty());
    return loaded;
}

// A project whose values differ from the defaults wherever that is cheap to arrange.
void FillProject(CEffectProject& project) {
    // InitDefaults supplies the first effect and CreateEffect appends a second, so the current
    // index 1 selects the Aurora effect; the round-trip test checks for two effects.
    project.InitDefaults();
    project.CreateEffect(PresetIdOfName("Aurora"));
    project.SetCurrentEffect(1);
    project.SetStageWidth(640);
    project.SetFrameRate(25.0f);
    project.SetDuration(250);
    project.SetEffectMode(EffectMode::Intro);
    project.EditPublish([&](CPublishSettings& publish) {
        publish.SetVideoCodec(VideoCodec::Flash8);
        publish.SetCreateHtml(PublishFormat::Swf, false);
        publish.SetUseProjectSize(PublishFormat::Swf, false);
        // Being unique, this float's bytes let
        // OlderVersionsLeaveTheirMissingFieldsAtTheResetValues find the SWF record by search.
        publish.SetFrameRate(PublishFormat::Swf, 77.25f); // a value found nowhere else in the file
        publish.SetMovieName("Gl\xC3\xBC"
                             "hen"); // UTF-8 is stored as it is
    });
    project.SetTransparentColor(MakeColorRef(1, 2, 3));
    CParticleEffect* aurora = project.CurrentEditableEffect();
    aurora->SetOffsetX(-12.5f);
    aurora->SetParam1(45.0f);
    // Index 1 requires the Aurora preset to hold at least two particle types; a repeat of 3
    // differs from the value 1 that old files fall back to.
    aurora->ParticleTypeAt(1)->SetRepeat(3);
}

// Two effects without textures, so that reading them is quick.
void FillPlainProject(CEffectProject& project) {
    // Effects made from preset 0 get their particle types only from the loop below. Each type has
    // one key on its life, color and opacity curves, which keeps the file small enough to cut and
    // load at every byte length.
    for (int effectNumber = 0; effectNumber < 2; ++effectNumber) {
        CParticleEffect* effect = project.CreateEffect(0);
        for (int typeNumber = 0; typeNumber < 2; ++typeNumber) {
            CParticleType* type = effect->AddParticleType();
            type->LifeCurve().AddKey(std::make_unique<CParamKey>(&project, 0.0f, 2.0f, 80.0f, 130.0f));
            type->ColorGradient().AddKey(std::make_unique<CColorKey>(&project, 0.5f, 1, 2, 3));
            type->OpacityCurve().AddKey(std::make_unique<CLifeKey>(&project, 0.5f, 0.7f));
        }
    }
}

// Each test gets its own temporary folder for the files it saves and loads.
class ProjectFileTest : public ::testing::Test {
protected:
    CTempFolder folder;
};

TEST_F(ProjectFileTest, HeaderFieldsLieAtFixedOffsets) {
    CEffectProject project;
    FillProject(project);
    const Bytes bytes = Serialized(project);
    // The header is five host-order int32 fields at offsets 0, 4, 8, 12 and 16; the preset name
    // follows at offset 20.
    EXPECT_EQ(IntAt(bytes, 0), 5);                                    // version
    EXPECT_EQ(IntAt(bytes, 4), static_cast<int>(VideoCodec::Flash8)); // videoCodec
    EXPECT_EQ(IntAt(bytes, 8), static_cast<int>(EffectMode::Intro));  // effectMode
    EXPECT_EQ(IntAt(bytes, 12), 1);                                   // currentEffectIndex
    EXPECT_EQ(IntAt(bytes, 16), project.RandomSeed());                // randomSeed
    // The first five bytes of the preset name are a leading byte of 4 matching the four characters
    // that follow it.
    EXPECT_EQ(Bytes(bytes.begin() + 20, bytes.begin() + 25), (Bytes{4, 'F', 'i', 'r', 'e'})); // presetName
}

TEST_F(ProjectFileTest, RecordsHaveTheirFixedSizes) {
    CArchive keyArchive;
    // A null project pointer is enough here because only the record layout is checked.
    CParamKey(nullptr, 0.5f, 2.0f, 80.0f, 130.0f).Serialize(keyArchive);
    EXPECT_EQ(keyArchive.Size(), 32u);
    CArchive curveArchive;
    // The frame interval curve's 48 bytes are a 16-byte curve header plus one 32-byte key,
    // matching the key size checked just above.
    CParticleType type(nullptr); // its frame interval curve holds one key
    type.FrameIntervalCurve().Serialize(curveArchive);
    EXPECT_EQ(curveArchive.Size(), 16u + 32u);
    type.OpacityCurve().AddKey(std::make_unique<CLifeKey>(nullptr, 0.0f, 1.0f));
    type.ColorGradient().AddKey(std::make_unique<CColorKey>(nullptr, 0.0f, 1, 2, 3));
    CArchive ageArchive;
    type.OpacityCurve().Serialize(ageArchive);
    type.ColorGradient().Serialize(ageArchive);
    // Each of these curves has an 8-byte header: the opacity curve adds a 12-byte life key and the
    // color gradient a 20-byte color key, 48 bytes in all.
    EXPECT_EQ(ageArchive.Size(), 8u + 12u + 8u + 20u);
}

TEST_F(ProjectFileTest, SavedProjectReadsBackIdentically) {
    CEffectProject original;
    FillProject(original);
    const std::string path = folder.File("round.pdm");
    ASSERT_TRUE(Succeeded(original.SaveAs(path)));
    // A successful SaveAs clears the modified flag.
    EXPECT_FALSE(original.IsModified());

    CEffectProject loaded;
    std::vector<std::string> messages;
    ASSERT_TRUE(Succeeded(loaded.Load(path, messages)));
    // Reserializing the loaded project must reproduce the original's bytes and the file's bytes
    // exactly, so any field the reader skipped or changed shows up as a difference.
    EXPECT_EQ(Serialized(loaded), Serialized(original));
    EXPECT_EQ(Serialized(loaded), ReadFileBytes(path));
    EXPECT_EQ(loaded.GetPath(), path);
    EXPECT_FALSE(loaded.IsModified());
    ASSERT_EQ(loaded.EffectCount(), 2);
    EXPECT_EQ(loaded.CurrentEffect(), loaded.EffectAt(1));
    // The preset id stored for the Aurora effect is read back from the file.
    EXPECT_EQ(loaded.CurrentEditableEffect()->PresetId(), 11);
    EXPECT_EQ(loaded.CurrentEditableEffect()->ParticleTypeAt(1)->Repeat(), 3);
    EXPECT_EQ(loaded.PublishSettings().MovieName(), "Gl\xC3\xBC"
                                                    "hen");
    EXPECT_EQ(SizeOf(loaded, PublishFormat::Swf).frameRate, 77.25f);
    EXPECT_FALSE(loaded.PublishSettings().Video(PublishFormat::Swf).createHtml);
}

// The publish alpha mode follows the effects as a tagged value, written only when it is not the
// default: a project that keeps the default keeps the bytes it always had.
TEST_F(ProjectFileTest, PublishAlphaModeIsStoredAfterTheEffectsOnlyWhenChosen) {
    // Plain effects have no textures, so the loop below can load every variant quickly.
    CEffectProject project;
    FillPlainProject(project);
    const Bytes plain = Serialized(project);
    EXPECT_EQ(project.PublishSettings().Alpha(), AlphaMode::Straight);

    const Bytes tag = {'A', 'L', 'P', 'H'};
    // A non-default mode adds eight bytes: the four-character tag and the mode as an int32.
    // Straight adds nothing.
    const struct {
        AlphaMode mode;
        std::size_t extraBytes;
    } cases[] = {{AlphaMode::Straight, 0}, {AlphaMode::Classic, 8}, {AlphaMode::Premultiplied, 8}};
    for (const auto& c : cases) {
        // The same project is edited for each case, so every case starts from the previous case's
        // mode.
        project.EditPublish([&](CPublishSettings& publish) { publish.SetAlpha(c.mode); });
        const Bytes bytes = Serialized(project);
        ASSERT_EQ(bytes.size(), plain.size() + c.extraBytes);
        // The bytes written before the tail must equal the default file's bytes, so the tail is
        // only ever appended and readers that stop after the effects still work.
        EXPECT_TRUE(std::equal(plain.begin(), plain.end(), bytes.begin()));
        if (c.extraBytes) {
            EXPECT_EQ(Bytes(bytes.end() - 8, bytes.end() - 4), tag);
            EXPECT_EQ(IntAt(bytes, bytes.size() - 4), static_cast<int>(c.mode));
        }
        CEffectProject loaded;
        ASSERT_TRUE(Succeeded(LoadBytes(loaded, bytes, folder)));
        EXPECT_EQ(loaded.PublishSettings().Alpha(), c.mode);
        EXPECT_EQ(Serialized(loaded), bytes);
    }

    // Values that are no mode load as the default; a tail this reader does not know is left unread.
    const struct {
        // Each tail is appended to the default file. Load must succeed and leave Straight, whether
        // the mode value is unknown, the tag is unknown, or the tail is shorter than a tag.
        const char* name;
        Bytes tail;
    } oddTails[] = {
        {"unknown mode", {'A', 'L', 'P', 'H', 9, 0, 0, 0}},
        {"unknown tag", {'N', 'E', 'X', 'T', 2, 0, 0, 0}},
        {"short tail", {'A', 'L', 'P'}},
    };
    for (const auto& odd : oddTails) {
        Bytes bytes = plain;
        bytes.insert(bytes.end(), odd.tail.begin(), odd.tail.end());
        CEffectProject loaded;
        ASSERT_TRUE(Succeeded(LoadBytes(loaded, bytes, folder))) << odd.name;
        EXPECT_EQ(loaded.PublishSettings().Alpha(), AlphaMode::Straight) << odd.name;
    }
    // The last case left Premultiplied, so expecting Straight shows that the setter turns an
    // unknown value into the default rather than keeping the previous mode.
    project.EditPublish([&](CPublishSettings& publish) { publish.SetAlpha(static_cast<AlphaMode>(7)); });
    EXPECT_EQ(project.PublishSettings().Alpha(), AlphaMode::Straight);
}

TEST_F(ProjectFileTest, OlderVersionsLeaveTheirMissingFieldsAtTheResetValues) {
    CEffectProject source;
    FillProject(source);
    // Older files are rebuilt from the current one by removing the fields each version added and
    // writing the old version number at offset 0.
    const Bytes current = Serialized(source);
    // swfCreateHtml follows swfFrameRate and swfQuality.
    const std::size_t htmlOffset = Find(current, IntBytes(0x429A8000)) + 8; // 77.25f
    struct Case {
        int version;
        bool swfCreateHtml;
        VideoCodec codec;
        EffectMode mode;
        int currentIndex;
    } cases[] = {
        {5, false, VideoCodec::Flash8, EffectMode::Intro, 1},
        {4, true, VideoCodec::Flash8, EffectMode::Intro, 1},
        {3, true, VideoCodec::Sorenson, EffectMode::Intro, 1},
        {2, true, VideoCodec::Sorenson, EffectMode::Looping, 1},
        {1, true, VideoCodec::Sorenson, EffectMode::Looping, 0},
    };
    for (const Case& c : cases) {
        Bytes old = current;
        // The flag lies after the header, so it is erased first, while htmlOffset is still valid;
        // the header erases below would otherwise shift it.
        if (c.version < 5) {
            Erase(old, htmlOffset, 4);
        }
        // fieldVersion 2, 3 and 4 erase offsets 12, 8 and 4, which are the current index, the mode
        // and the codec. Going back to front keeps each smaller offset valid. For version 1, all
        // three are removed.
        for (int fieldVersion = 2; fieldVersion <= 4; ++fieldVersion) { // fields 4, 3, 2 from the back
            if (c.version < fieldVersion) {
                Erase(old, 4 + 4 * static_cast<std::size_t>(4 - fieldVersion), 4);
            }
        }
        PutInt(old, 0, c.version);
        CEffectProject project;
        ASSERT_TRUE(Succeeded(LoadBytes(project, old, folder))) << c.version;
        EXPECT_EQ(project.PublishSettings().Video(PublishFormat::Swf).createHtml, c.swfCreateHtml)
            << c.version;
        EXPECT_EQ(project.PublishSettings().GetVideoCodec(), c.codec) << c.version;
        EXPECT_EQ(project.GetEffectMode(), c.mode) << c.version;
        EXPECT_EQ(project.IndexOf(project.CurrentEffect()), c.currentIndex) << c.version;
        // Fields every version has must still be read correctly after the removals, proving that
        // later offsets line up again.
        EXPECT_EQ(project.StageWidth(), 640) << c.version;
        EXPECT_EQ(project.EffectCount(), 2) << c.version;
    }
}

// Compares every size, quality, background and HTML setting of the three movie formats that only
// version 6 files hold.
void ExpectSameMovieSettings(const CEffectProject& a, const CEffectProject& b, const char* what) {
    for (PublishFormat format : {PublishFormat::WebM, PublishFormat::Mp4, PublishFormat::Mov}) {
        const SVideoSettings& x = a.PublishSettings().Video(format);
        const SVideoSettings& y = b.PublishSettings().Video(format);
        EXPECT_EQ(x.size.useProjectSize, y.size.useProjectSize) << what;
        EXPECT_EQ(x.size.keepAspect, y.size.keepAspect) << what;
        EXPECT_EQ(x.size.width, y.size.width) << what;
        EXPECT_EQ(x.size.height, y.size.height) << what;
        EXPECT_EQ(x.quality, y.quality) << what;
        EXPECT_EQ(x.background, y.background) << what;
        EXPECT_EQ(x.createHtml, y.createHtml) << what;
    }
}

// Each case changes one group of newer settings in a filled project. Only the case that changes
// nothing may save as version 5; any newer setting raises the saved version to 6 and must survive
// the round trip.
TEST_F(ProjectFileTest, NewerFormatsAreStoredAsVersionSixAndOnlyWhenUsed) {
    const struct {
        const char* what;
        void (*change)(CEffectProject&);
        int version;
    } cases[] = {
        {"only the older formats", [](CEffectProject&) {}, 5},
        {"WebM chosen",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) { publish.ChooseFormat(PublishFormat::WebM); });
         },
         6},
        {"TIFF frames",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) { publish.SetImageFormat(ImageFormat::Tiff); });
         },
         6},
        {"MOV size of its own",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) {
                 publish.SetUseProjectSize(PublishFormat::Mov, false);
                 publish.SetKeepAspect(PublishFormat::Mov, false);
                 publish.SetWidth(PublishFormat::Mov, 1280);
                 publish.SetHeight(PublishFormat::Mov, 720);
             });
         },
         6},
        {"MP4 quality and page",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) {
                 publish.SetQuality(PublishFormat::Mp4, 0);
                 publish.SetCreateHtml(PublishFormat::Mp4, true);
                 // This case also sets the WebM background, so one file carries changes to two
                 // formats.
                 publish.SetBackground(PublishFormat::WebM, PublishBackground::Transparent);
             });
         },
         6},
    };
    for (const auto& c : cases) {
        CEffectProject original;
        FillProject(original);
        c.change(original);
        // Every case saves to the same path; each SaveAs replaces the file before it is read.
        const std::string path = folder.File("formats.pdm");
        ASSERT_TRUE(Succeeded(original.SaveAs(path)));
        const Bytes saved = ReadFileBytes(path);
        EXPECT_EQ(IntAt(saved, 0), c.version) << c.what;

        CEffectProject loaded;
        std::vector<std::string> messages;
        ASSERT_TRUE(Succeeded(loaded.Load(path, messages))) << c.what;
        // The loaded project must reserialize to the saved bytes, whichever version was written.
        EXPECT_EQ(Serialized(loaded), saved) << c.what;
        EXPECT_EQ(loaded.PublishSettings().ChosenFormat(), original.PublishSettings().ChosenFormat())
            << c.what;
        EXPECT_EQ(loaded.PublishSettings().Image().imageFormat,
                  original.PublishSettings().Image().imageFormat)
            << c.what;
        ExpectSameMovieSettings(loaded, original, c.what);
        EXPECT_EQ(loaded.EffectCount(), 2) << c.what;
    }
}

// MP4 has no alpha: the setter keeps its background and a file asking for it gets the workspace.
TEST_F(ProjectFileTest, Mp4NeverTakesATransparentBackground) {
    CEffectProject project;
    project.EditPublish([&](CPublishSettings& publish) {
        // The setter ignores Transparent for MP4, so the background stays at Workspace, and the
        // project is not reported as transparent.
        publish.ChooseFormat(PublishFormat::Mp4);
        publish.SetBackground(PublishFormat::Mp4, PublishBackground::Transparent);
    });
    EXPECT_EQ(project.PublishSettings().Video(PublishFormat::Mp4).background, PublishBackground::Workspace);
    EXPECT_FALSE(project.PublishIsTransparent());

    // The background field is the one byte that changes with it.
    const Bytes workspace = Serialized(project);
    // Moving to FlatColor changes only the background field. The first byte where the two
    // serializations differ is taken as that field's offset.
    project.EditPublish([&](CPublishSettings& publish) {
        publish.SetBackground(PublishFormat::Mp4, PublishBackground::FlatColor);
    });
    Bytes edited = Serialized(project);
    ASSERT_EQ(edited.size(), workspace.size());
    const auto at = std::mismatch(edited.begin(), edited.end(), workspace.begin()).first - edited.begin();
    // Writes the value that the setter refused straight into the file; the reader must also map it
    // to Workspace.
    PutInt(edited, static_cast<std::size_t>(at), static_cast<int>(PublishBackground::Transparent));
    CEffectProject loaded;
    ASSERT_TRUE(Succeeded(LoadBytes(loaded, edited, folder)));
    EXPECT_EQ(loaded.PublishSettings().Video(PublishFormat::Mp4).background, PublishBackground::Workspace);
}

TEST_F(ProjectFileTest, ProjectWithoutEffectsHasNoCurrentEffect) {
    CEffectProject empty;
    const Bytes bytes = Serialized(empty);
    // An empty project stores -1 as the current effect index at offset 12 and ends with an effect
    // count of 0.
    EXPECT_EQ(IntAt(bytes, 12), -1);
    EXPECT_EQ(IntAt(bytes, bytes.size() - 4), 0);
    CEffectProject loaded;
    // The effect created before loading must be replaced, not kept, when the file holds no
    // effects.
    loaded.CreateEffect(1);
    ASSERT_TRUE(LoadBytes(loaded, bytes, folder));
    EXPECT_EQ(loaded.EffectCount(), 0);
    EXPECT_EQ(loaded.CurrentEffect(), nullptr);
}

TEST_F(ProjectFileTest, OlderParticleTypesGetRepeatOneAndStayAdditive) {
    // A type with a repeat of 5 and additive off differs from both values that older versions fall
    // back to.
    CParticleType stored(nullptr);
    stored.SetRepeat(5);
    stored.SetAdditive(false);
    CArchive archive;
    stored.Serialize(archive);
    // kind, version, interval, animMode, startFrame, frame interval curve (one key), reservedFlagC,
    // pivotX, pivotY, empty texture path, reservedFlagA, reservedFlagB, colorMode: then repeat.
    const std::size_t repeatOffset = 4 * 5 + 48 + 4 * 3 + 1 + 4 * 3;
    ASSERT_EQ(IntAt(archive.Bytes(), repeatOffset), 5);
    struct Case {
        int version;
        std::size_t removed;
        int repeat;
        bool additive;
    } cases[] = {{3, 0, 5, false}, {2, 4, 5, true}, {1, 8, 1, true}};
    for (const Case& c : cases) {
        Bytes old = archive.Bytes();
        Erase(old, repeatOffset + 8 - c.removed, c.removed);
        // The particle type's own version is the int32 at offset 4, after the kind.
        PutInt(old, 4, c.version);
        CArchive reader(old);
        // The caller consumes the kind itself, then Serialize on a reading archive reads the rest
        // of the record.
        ASSERT_EQ(reader.ReadInt32(), CEffectNode::kParticleTypeKind);
        CParticleType type(nullptr);
        // Starting from 7 shows that version 1 sets repeat to 1 rather than keeping the value the
        // object already had.
        type.SetRepeat(7);
        type.Serialize(reader);
        EXPECT_EQ(type.Repeat(), c.repeat) << c.version;
        EXPECT_EQ(type.Additive(), c.additive) << c.version;
        // The reader must consume exactly the shortened record, with no bytes left over and no
        // read past the end.
        EXPECT_EQ(reader.Offset(), old.size());
    }
}

// Every cut of a real file fails cleanly with the offset, keeping the effects read before it.
TEST_F(ProjectFileTest, EveryCutFileFailsAndKeepsTheCompleteEffects) {
    CEffectProject source;
    FillPlainProject(source);
    const Bytes bytes = Serialized(source);
    // With one effect removed, the serialization has the same header and count width, so its
    // length is where the first effect ends in the two-effect file.
    source.RemoveEffect(source.EffectAt(1));
    const std::size_t firstEffectEnd = Serialized(source).size();

    CEffectProject project;
    // Every prefix shorter than the full file must throw a CArchiveError whose offset does not
    // pass the cut. One project is reused, so Reset must clear whatever a previous failed read
    // left behind.
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        project.Reset();
        CArchive reader(Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size)));
        try {
            project.Serialize(reader);
            ADD_FAILURE() << "a file cut at " << size << " loaded";
        } catch (const CArchiveError& error) {
            EXPECT_LE(error.Offset(), size);
        }
        // Cuts that keep the whole first effect must keep it; shorter cuts must keep no effect.
        EXPECT_EQ(project.EffectCount(), size >= firstEffectEnd ? 1 : 0) << size;
    }
    CEffectProject loaded;
    // Through Load, a cut file returns a failed result whose message names the file and the byte
    // offset.
    const SIoResult cut = LoadBytes(loaded, Bytes(bytes.begin(), bytes.begin() + 1000), folder);
    EXPECT_FALSE(cut);
    EXPECT_NE(cut.message.find("input.pdm"), std::string::npos);
    EXPECT_NE(cut.message.find(" at byte "), std::string::npos);
}

// A nested chain of effect records: a blank preset at the top, plain effects as children.
Bytes NestedEffects(int depth) {
    // The child record without its trailing child count is the part each level repeats.
    CParticleEffect plain(nullptr);
    CArchive child;
    plain.SerializeAsChild(child);
    Bytes childPrefix = child.Bytes();
    childPrefix.resize(childPrefix.size() - 4); // without its child count
    CParticleEffect top(nullptr);
    CArchive topArchive;
    top.Serialize(topArchive);
    Bytes record = topArchive.Bytes();
    // The top record also drops its child count, so each level can append a count of 1 and then
    // the next child.
    record.resize(record.size() - 4);
    for (int level = 0; level < depth; ++level) {
        const Bytes one = IntBytes(1);
        record.insert(record.end(), one.begin(), one.end());
        record.insert(record.end(), childPrefix.begin(), childPrefix.end());
    }
    // A final count of 0 ends the innermost child. With depth 3, this gives the top effect and
    // three nested children.
    const Bytes none = IntBytes(0);
    record.insert(record.end(), none.begin(), none.end());
    return record;
}

// Values no setter could store, written into a file, load as the setters would have clamped them,
// so nothing sized by them can overflow or exhaust memory.
TEST_F(ProjectFileTest, ExtremeValuesLoadClampedAsTheSettersClampThem) {
    // Builds the host-order bytes of a float, like IntBytes does for an int32.
    const auto floatBytes = [](float value) {
        Bytes bytes(4);
        std::memcpy(bytes.data(), &value, sizeof value);
        return bytes;
    };
    const auto join = [](Bytes first, const Bytes& second) {
        first.insert(first.end(), second.begin(), second.end());
        return first;
    };
    const float notANumber = std::numeric_limits<float>::quiet_NaN();
    const int most = std::numeric_limits<int>::max(), least = std::numeric_limits<int>::min();
    struct Case {
        const char* field;
        // Each case writes a value that occurs only once in the file, finds it, overwrites it with
        // the extreme, loads, and reads the field back as a double. One expected type covers both
        // int and float fields.
        std::function<void(CEffectProject&)> mark; // stores a value found nowhere else in the file
        Bytes marker;
        Bytes extreme;
        std::function<double(const CEffectProject&)> value;
        double expected;
    } cases[] = {
        {"stage width", [](CEffectProject& p) { p.SetStageWidth(4321); }, IntBytes(4321), IntBytes(most),
         [](const CEffectProject& p) { return p.StageWidth(); }, 5000},
        {"stage height", [](CEffectProject& p) { p.SetStageHeight(4322); }, IntBytes(4322), IntBytes(-16384),
         [](const CEffectProject& p) { return p.StageHeight(); }, 10},
        {"frame rate 0", [](CEffectProject& p) { p.SetFrameRate(77.5f); }, floatBytes(77.5f),
         floatBytes(0.0f), [](const CEffectProject& p) { return p.FrameRate(); }, 1},
        {"frame rate NaN", [](CEffectProject& p) { p.SetFrameRate(77.5f); }, floatBytes(77.5f),
         floatBytes(notANumber), [](const CEffectProject& p) { return p.FrameRate(); }, 1},
        {"duration INT_MIN", [](CEffectProject& p) { p.SetDuration(54321); }, IntBytes(54321),
         IntBytes(least), [](const CEffectProject& p) { return p.DurationFrames(); }, 1},
        {"duration INT_MAX", [](CEffectProject& p) { p.SetDuration(54321); }, IntBytes(54321), IntBytes(most),
         [](const CEffectProject& p) { return p.DurationFrames(); }, 100000},
        {"AVI width INT_MAX",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) {
                 publish.SetUseProjectSize(PublishFormat::Avi, false);
                 publish.SetWidth(PublishFormat::Avi, 4324);
             });
         },
         IntBytes(4324), IntBytes(most),
         [](const CEffectProject& p) { return SizeOf(p, PublishFormat::Avi).width; }, 10000},
        {"AVI height odd and negative",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) {
                 publish.SetUseProjectSize(PublishFormat::Avi, false);
                 publish.SetHeight(PublishFormat::Avi, 4326);
             });
         },
         IntBytes(4326), IntBytes(-7),
         [](const CEffectProject& p) { return SizeOf(p, PublishFormat::Avi).height; }, 10},
        {"GIF frame rate",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) {
                 publish.SetUseProjectSize(PublishFormat::GifAnimation, false);
                 publish.SetFrameRate(PublishFormat::GifAnimation, 66.5f);
             });
         },
         floatBytes(66.5f), floatBytes(-1e30f),
         [](const CEffectProject& p) { return SizeOf(p, PublishFormat::GifAnimation).frameRate; }, 1},
        {"MOV width INT_MAX",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) {
                 publish.SetUseProjectSize(PublishFormat::Mov, false);
                 publish.SetWidth(PublishFormat::Mov, 4328);
             });
         },
         IntBytes(4328), IntBytes(most),
         [](const CEffectProject& p) { return SizeOf(p, PublishFormat::Mov).width; }, 10000},
        // The quality follows the rate in a movie record.
        {"WebM quality INT_MAX",
         [](CEffectProject& p) {
             p.EditPublish([&](CPublishSettings& publish) {
                 publish.SetUseProjectSize(PublishFormat::WebM, false);
                 publish.SetFrameRate(PublishFormat::WebM, 66.25f);
                 publish.SetQuality(PublishFormat::WebM, 3);
             });
         },
         join(floatBytes(66.25f), IntBytes(3)), join(floatBytes(66.25f), IntBytes(most)),
         [](const CEffectProject& p) { return p.PublishSettings().Find(PublishFormat::WebM)->quality; }, 5},
        {"tolerance INT_MAX", [](CEffectProject& p) { p.CurrentEditableEffect()->SetTolerance(77); },
         IntBytes(77), IntBytes(most),
         [](const CEffectProject& p) { return p.CurrentEditableEffect()->Tolerance(); }, 100},
        {"density NaN", [](CEffectProject& p) { p.CurrentEditableEffect()->SetDensity(43.7f); },
         floatBytes(43.7f), floatBytes(notANumber),
         [](const CEffectProject& p) { return p.CurrentEditableEffect()->Density(); }, double{0.1f}},
        {"life huge", [](CEffectProject& p) { p.CurrentEditableEffect()->SetLife(43.8f); }, floatBytes(43.8f),
         floatBytes(1e30f), [](const CEffectProject& p) { return p.CurrentEditableEffect()->Life(); }, 100},
        {"offset infinite", [](CEffectProject& p) { p.CurrentEditableEffect()->SetOffsetX(43.9f); },
         floatBytes(43.9f), floatBytes(std::numeric_limits<float>::infinity()),
         [](const CEffectProject& p) { return p.CurrentEditableEffect()->OffsetX(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        CEffectProject source;
        // Each case starts from a fresh default project, so its marker's first occurrence is the
        // field being set.
        source.InitDefaults();
        c.mark(source);
        Bytes bytes = Serialized(source);
        const std::size_t at = Find(bytes, c.marker);
        // The extreme has the same length as the marker, so the file size and every later offset
        // stay unchanged.
        std::copy(c.extreme.begin(), c.extreme.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
        CEffectProject loaded;
        ASSERT_TRUE(LoadBytes(loaded, bytes, folder));
        EXPECT_EQ(c.value(loaded), c.expected);
    }
}

TEST_F(ProjectFileTest, MalformedFilesGiveAnErrorWithTheOffset) {
    CEffectProject source;
    FillProject(source);
    const Bytes good = Serialized(source);
    CEffectProject empty;
    // The header alone, with no effect count, is the base for the nesting cases.
    Bytes header = Serialized(empty);
    header.resize(header.size() - 4); // without the effect count
    CEffectProject sameHeader;
    // The header length depends on the settings, such as the movie name, so the effect count's
    // offset is measured on a filled project with its effects removed.
    FillProject(sameHeader);
    while (sameHeader.EffectCount() > 0) {
        sameHeader.RemoveEffect(sameHeader.EffectAt(0));
    }
    const std::size_t effectCountOffset = Serialized(sameHeader).size() - 4;
    // effectCount, then kind, presetId, preset version and effect version, then the spare curve's
    // version, randomEnabled and randomMode before its key count.
    const std::size_t keyCountOffset = effectCountOffset + 4 + 16 + 12;
    // Returns a copy of the good file with one int32 replaced, leaving the original bytes
    // unchanged.
    const auto patched = [&](std::size_t offset, std::int32_t value) {
        Bytes b = good;
        PutInt(b, offset, value);
        return b;
    };

    struct Case {
        const char* what;
        Bytes bytes;
        const char* message;
        int effectsKept;
    } cases[] = {
        {"empty file", {}, "end of data", 0},
        {"text file", Bytes({'N', 'o', 't', ' ', 'a', ' ', 'p', 'r', 'o', 'j', 'e', 'c', 't', '\n'}),
         "not a project", 0},
        {"huge effect count", patched(effectCountOffset, 0x7FFFFFFF), "end of data", 2},
        {"huge key count", patched(keyCountOffset, 0x10000000), "end of data", 0},
        {"huge child count", patched(good.size() - 4, 0x7FFFFFFF), "end of data", 1},
        {"string longer than the file",
         [&] {
             Bytes b = good;
             const Bytes prefix = {0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F};
             b.insert(b.begin() + 20, prefix.begin(), prefix.end()); // presetName
             return b;
         }(),
         "runs past the end", 0},
        {"deep nesting",
         [&] {
             // One top-level effect nested 40 levels deep must be refused for its depth rather
             // than read recursively.
             Bytes b = header;
             const Bytes count = IntBytes(1), nested = NestedEffects(40);
             b.insert(b.end(), count.begin(), count.end());
             b.insert(b.end(), nested.begin(), nested.end());
             return b;
         }(),
         "nested deeper", 0},
    };
    for (const Case& c : cases) {
        CEffectProject project;
        const SIoResult refused = LoadBytes(project, c.bytes, folder);
        EXPECT_FALSE(refused) << c.what;
        EXPECT_NE(refused.message.find(c.message), std::string::npos) << c.what << ": " << refused.message;
        EXPECT_NE(refused.message.find(" at byte "), std::string::npos) << c.what;
        EXPECT_EQ(project.EffectCount(), c.effectsKept) << c.what;
    }

    // Three levels must load, and the chain of children must come back as effect nodes.
    Bytes shallow = header; // a few levels of nesting are fine
    const Bytes count = IntBytes(1), nested = NestedEffects(3);
    shallow.insert(shallow.end(), count.begin(), count.end());
    shallow.insert(shallow.end(), nested.begin(), nested.end());
    CEffectProject project;
    ASSERT_TRUE(Succeeded(LoadBytes(project, shallow, folder)));
    EXPECT_EQ(project.EffectCount(), 1);
    EXPECT_EQ(project.EffectAt(0)->ChildAt(0)->ChildAt(0)->Kind(), CEffectNode::kEffectKind);
}

TEST_F(ProjectFileTest, FailedSaveKeepsThePreviousFile) {
    CEffectProject project;
    project.InitDefaults();
    ASSERT_TRUE(project.SaveAs(folder.File("keep.pdm")));
    const Bytes before = ReadFileBytes(folder.File("keep.pdm"));
    // Exactly one directory entry means the save left no temporary file beside the saved one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1); // no temporary left

    // Saving into a folder that does not exist fails, names the path, and leaves the project's
    // path unchanged.
    const SIoResult refused = project.SaveAs(folder.File("missing/keep.pdm"));
    EXPECT_FALSE(refused);
    EXPECT_NE(refused.message.find("missing/keep.pdm"), std::string::npos);
    EXPECT_EQ(project.GetPath(), folder.File("keep.pdm"));

    // A disk that fills up half-way through the save: a child process writes under a file-size
    // limit, the way a full disk refuses the rest.
    project.SetStageWidth(77);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Ignoring SIGXFSZ makes writes past the limit fail with an error instead of killing the
        // process, so Save sees the failure.
        std::signal(SIGXFSZ, SIG_IGN);
        // A 64-byte size limit stops the write part way through.
        const rlimit limit{64, 64};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(project.Save() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the save under a full disk reported success";
    // After the failed save, the previous file must be byte-for-byte unchanged, and no temporary
    // file may remain.
    EXPECT_EQ(ReadFileBytes(folder.File("keep.pdm")), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 1);
}

TEST_F(ProjectFileTest, SaveIntoAReadOnlyFolderFailsAndKeepsThePreviousFile) {
    // The superuser can write into a folder with mode 0555, so the test cannot fail a save that
    // way.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "permissions do not stop the superuser";
    }
    CEffectProject project;
    project.InitDefaults();
    ASSERT_TRUE(project.SaveAs(folder.File("keep.pdm")));
    const Bytes before = ReadFileBytes(folder.File("keep.pdm"));
    // With mode 0555, no entry can be created in the folder, so the save cannot write there.
    ASSERT_EQ(::chmod(folder.Path().c_str(), 0555), 0);
    project.SetStageWidth(123);
    EXPECT_FALSE(project.Save());
    // A failed save leaves the project marked as modified.
    EXPECT_TRUE(project.IsModified());
    ::chmod(folder.Path().c_str(), 0755);
    EXPECT_EQ(ReadFileBytes(folder.File("keep.pdm")), before);
}

} // namespace
