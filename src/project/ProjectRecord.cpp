#include "project/ProjectRecord.h"

#include <algorithm>

#include "base/Archive.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"
#include "engine/PresetFactory.h"
#include "project/EffectProject.h"

namespace {

// Projects that use only what version 5 holds are still written as version 5, byte for byte.
constexpr std::int32_t kVersionBeforeMovieFormats = 5;
// The tag of the publish alpha mode in the settings after the effects.
constexpr std::uint32_t kPublishAlphaTag = MakeFourCC('A', 'L', 'P', 'H');

// The node of a top-level record, constructed by its kind (and preset id); null when the record
// carries nothing.
std::unique_ptr<CEffectNode> CreateTopLevelNode(CArchive& archive, CEffectProject* project) {
    const std::int32_t kind = archive.ReadInt32(); // kind
    if (kind == CEffectNode::kEffectKind) {
        return CreatePresetEffect(archive.ReadInt32() /* presetId */, project);
    }
    if (kind == CEffectNode::kParticleTypeKind) {
        return std::make_unique<CParticleType>(project);
    }
    return nullptr;
}

} // namespace

void CProjectRecord::Serialize(CArchive& archive) {
    std::int32_t version = NeedsMovieRecords() ? kVersion : kVersionBeforeMovieFormats;
    archive.Transfer(version); // project version
    if (archive.IsLoading() && (version < 1 || version > kVersion)) {
        throw CArchiveError(archive.Offset() - 4,
                            "not a project file (unknown record version " + std::to_string(version) + ")");
    }
    if (version >= 4) {
        archive.Transfer(project_.publish_.videoCodec_);
    }
    if (version >= 3) {
        archive.Transfer(project_.effectMode_);
    }
    std::int32_t currentIndex = archive.IsStoring() ? project_.IndexOf(project_.currentEffect_) : 0;
    if (version >= 2) {
        archive.Transfer(currentIndex); // currentEffectIndex
    }
    SerializeHeader(archive, version);
    if (archive.IsLoading()) {
        ClampLoadedValues();
    }
    SerializeEffects(archive, currentIndex);
    SerializeTail(archive);
}

// Settings added after the last record version follow the effects as (tag, value) pairs, each
// written only when it differs from its default: files that do not use them keep their bytes,
// and older readers stop before them. Loading stops at the first tag it does not know.
void CProjectRecord::SerializeTail(CArchive& archive) {
    if (archive.IsStoring()) {
        if (project_.publish_.alpha_ != kDefaultPublishAlpha) {
            archive.WriteUInt32(kPublishAlphaTag);
            archive.WriteInt32(static_cast<std::int32_t>(project_.publish_.alpha_));
        }
        return;
    }
    while (archive.Remaining() >= 8) {
        if (archive.ReadUInt32() != kPublishAlphaTag) {
            return;
        }
        project_.publish_.alpha_ =
            CPublishSettings::KnownAlphaModeOrDefault(static_cast<AlphaMode>(archive.ReadInt32()));
    }
}

// A file holds whatever was written into it. A loaded project holds only values the setters could
// have stored, so nothing sized by them (frame counts, stage and publish sizes) can exhaust memory
// or overflow.
void CProjectRecord::ClampLoadedValues() {
    project_.stageWidth_ =
        std::clamp(project_.stageWidth_, CEffectProject::kMinStageSize, CEffectProject::kMaxStageSize);
    project_.stageHeight_ =
        std::clamp(project_.stageHeight_, CEffectProject::kMinStageSize, CEffectProject::kMaxStageSize);
    project_.frameRate_ = ClampFrameRate(project_.frameRate_);
    project_.durationFrames_ = std::clamp(project_.durationFrames_, 1, CEffectProject::kMaxDurationFrames);
    project_.publish_.ClampLoaded();
}

void CProjectRecord::SerializeHeader(CArchive& archive, std::int32_t version) {
    archive.Transfer(project_.randomSeed_);
    archive.Transfer(project_.presetName_);
    archive.Transfer(project_.useBackgroundImage_);
    archive.Transfer(project_.backgroundPath_);
    archive.Transfer(project_.reserved1_);
    archive.Transfer(project_.reserved2_);
    archive.Transfer(project_.reserved3_);
    archive.Transfer(project_.backgroundLoadCount_);
    archive.Transfer(project_.backgroundStamp_);
    archive.Transfer(project_.flatBackgroundColor_);
    archive.Transfer(project_.backgroundFrameRate_);
    archive.Transfer(project_.backgroundWidth_);
    archive.Transfer(project_.backgroundHeight_);
    archive.Transfer(project_.backgroundFrameCount_);
    archive.Transfer(project_.loopFlag_);
    archive.Transfer(project_.transparencyMode_);
    archive.Transfer(project_.transparentColor_);
    archive.Transfer(project_.transparencyTolerance_);
    archive.Transfer(project_.stageWidth_);
    archive.Transfer(project_.stageHeight_);
    archive.Transfer(project_.frameRate_);
    archive.Transfer(project_.durationFrames_);
    archive.Transfer(project_.publish_.chosenFormat_);
    project_.publish_.SerializeOriginalFormats(archive, version);
    archive.Transfer(project_.publish_.flatColor_);
    archive.Transfer(project_.publish_.movieName_);
    archive.Transfer(project_.publish_.outputFolder_);
    archive.Transfer(project_.publish_.outputPath_);
    archive.Transfer(project_.publish_.Image().saveAlphaSeparately);
    if (version >= 6) {
        project_.publish_.SerializeMovieFormats(archive);
    } else if (archive.IsLoading()) {
        project_.publish_.ResetMovieFormats(
            project_.Stage()); // a file from before them leaves them as a new project's, at its stage
    }
}

bool CProjectRecord::NeedsMovieRecords() const {
    if (IsMovieFormat(project_.publish_.chosenFormat_) ||
        project_.publish_.Image().imageFormat == ImageFormat::Tiff) {
        return true;
    }
    return project_.publish_.MovieFormatsChosen();
}

// Each record is read and appended on its own: the count never sizes anything, so a false count
// runs into the end of the data.
void CProjectRecord::SerializeEffects(CArchive& archive, std::int32_t currentIndex) {
    auto count = static_cast<std::int32_t>(project_.effects_.size());
    archive.Transfer(count); // effectCount
    if (archive.IsStoring()) {
        for (const auto& effect : project_.effects_) {
            effect->Serialize(archive);
        }
        return;
    }
    for (std::int32_t i = 0; i < count; ++i) {
        if (std::unique_ptr<CEffectNode> node = CreateTopLevelNode(archive, &project_)) {
            node->Serialize(archive);
            project_.effects_.push_back(std::move(node));
        }
        project_.currentEffect_ = project_.EffectAt(currentIndex);
    }
}
