/*
 * Builds, once each, the named field tables through which a project, its effects, particle types
 * and colour and opacity keys are read and written by name. Each TField carries a name, a type, an
 * optional range and label, and a getter and a setter over FieldValue; the helpers here fit
 * member-function pointers, free functions and publish-settings setters into that shape. Every
 * publish field writes through CEffectProject::EditPublish, so each write is one edit.
 * RecordSchema ties each record kind to its fields and to the lists of child records it holds, and
 * FieldTip turns a field's help, unit and range into one line of text.
 */
#include "project/FieldSchema.h"

#include "base/Paths.h"
#include "engine/ColorGradient.h"
#include "engine/LifeCurve.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"
#include "engine/PresetFactory.h"
#include "project/EffectProject.h"
#include "project/FormatTable.h"
#include "project/ValueNote.h"

#include <charconv>
#include <climits>
#include <type_traits>
#include <utility>

// Names of the child lists in the schemas; Names() puts them before the fields.
const char* const kEffectsName = "effects";
const char* const kParticleTypesName = "particleTypes";
const char* const kColorGradientName = "colorGradient";
const char* const kOpacityCurveName = "opacityCurve";
const char* const kCurvesName = "curves";

namespace {

using P = CEffectProject;
using S = CPublishSettings;
using E = CParticleEffect;
using T = CParticleType;

const SFieldType Integer{FieldKind::Integer};
const SFieldType Number{FieldKind::Number};
const SFieldType Flag{FieldKind::Flag};
const SFieldType Text{FieldKind::Text};
const SFieldType Color{FieldKind::Color};
const SFieldType Fourcc{FieldKind::Fourcc};
// A Choice type carries its words; EffectModeWords, PublishBackgroundWords and AlphaModeWords hand
// some of these lists out.
const SFieldType kEffectModes{FieldKind::Choice, {"intro", "ending", "intro-ending", "looping"}};
const SFieldType kTransparencyModes{FieldKind::Choice, {"none", "from-background", "manual"}};
const SFieldType kPublishFormats{FieldKind::Choice, PublishFormatWords()};
const SFieldType kBackgrounds{FieldKind::Choice, {"flat", "workspace", "transparent"}};
const SFieldType kVideoCodecs{FieldKind::Choice, {"sorenson", "flash8"}};
const SFieldType kImageFormats{FieldKind::Choice, ImageFormatWords()};
const SFieldType kMaskMatches{FieldKind::Choice, {"match", "non-match"}};
const SFieldType kAlphaModes{FieldKind::Choice, {"classic", "straight", "premultiplied"}};

// The effects' top-level parameters keep these ranges.
constexpr double kLowestParameter = CParticleEffect::kLowestParameter;
constexpr double kHighestParameter = CParticleEffect::kHighestParameter;

// Enums travel as int in FieldValue; every other value goes in as its own type.
template <typename Value> FieldValue ToValue(const Value& value) {
    if constexpr (std::is_enum_v<Value>) {
        return static_cast<int>(value);
    } else {
        return value;
    }
}

// std::get throws std::bad_variant_access when the value holds another type, e.g. an int given to
// a float field.
template <typename Value> Value FromValue(const FieldValue& value) {
    if constexpr (std::is_enum_v<Value>) {
        return static_cast<Value>(std::get<int>(value));
    } else {
        return std::get<Value>(value);
    }
}

// A field whose setter reads the file its value names and fails when it cannot.
template <typename Record>
TField<Record> FileField(std::string name, const SFieldType& type,
                         std::function<FieldValue(const Record&)> get,
                         std::function<SIoResult(Record&, const FieldValue&)> set) {
    TField<Record> field;
    field.name = std::move(name);
    field.type = type;
    // A field is settable exactly when it was given a setter.
    field.settable = static_cast<bool>(set);
    field.get = std::move(get);
    field.set = std::move(set);
    return field;
}

// A field whose setter reads no file.
template <typename Record> TField<Record> MakeField(std::string name, const SFieldType& type,
                                                    std::function<FieldValue(const Record&)> get,
                                                    std::function<void(Record&, const FieldValue&)> set) {
    if (!set) {
        // No setter: the field stays read-only rather than getting a wrapper that does nothing.
        return FileField<Record>(std::move(name), type, std::move(get), {});
    }
    // The void setter is wrapped to report success, so every field's set has the same SIoResult
    // shape as a file field's.
    return FileField<Record>(std::move(name), type, std::move(get),
                             [set = std::move(set)](Record& record, const FieldValue& value) {
                                 set(record, value);
                                 return SIoResult::Success();
                             });
}

// A field read and written through a getter and a setter of the record (or of its base class).
template <typename Record, typename Owner, typename GetValue, typename SetOwner, typename SetValue>
TField<Record> Member(const char* name, const SFieldType& type, GetValue (Owner::*get)() const,
                      void (SetOwner::*set)(SetValue)) {
    using Stored = std::decay_t<SetValue>;
    // Owner and SetOwner are deduced apart, so a getter and a setter declared in a base class fit
    // a Record derived from it. Stored strips const and reference, so a setter taking const
    // std::string& reads a std::string from the value.
    return MakeField<Record>(
        name, type, [get](const Record& record) { return ToValue((record.*get)()); },
        [set](Record& record, const FieldValue& value) { (record.*set)(FromValue<Stored>(value)); });
}

// A field the user cannot set: derived from others, or written only by the presets and loaders.
template <typename Record, typename Owner, typename GetValue>
TField<Record> ReadOnly(const char* name, const SFieldType& type, GetValue (Owner::*get)() const) {
    // Passes an empty setter, so MakeField leaves the field unsettable.
    return MakeField<Record>(name, type, [get](const Record& record) { return ToValue((record.*get)()); },
                             {});
}

// A field read from the project by get and written by set, which takes the value as Value.
template <typename Value, typename Get, typename Set>
TField<P> Computed(std::string name, const SFieldType& type, Get get, Set set) {
    // The getter's result is converted to Value, the type the setter takes, so a value read back
    // has the type a write expects.
    return MakeField<P>(
        std::move(name), type, [get](const P& p) { return ToValue(static_cast<Value>(get(p))); },
        [set](P& p, const FieldValue& v) { set(p, FromValue<Value>(v)); });
}

// Writes a publish setting: one edit of the project with one setter of the record.
template <typename... Params, typename... Values>
void EditPublish(P& project, void (S::*set)(Params...), Values... values) {
    // The values are captured by reference, which holds because project.EditPublish calls the
    // lambda before it returns. One edit per write means flagging, telling the observers and
    // clearing the caches happen once.
    project.EditPublish([&](S& publish) { (publish.*set)(values...); });
}

// A publish setting read through a getter and written through a setter of the record.
template <typename GetValue, typename SetValue>
TField<P> PublishMember(const char* name, const SFieldType& type, GetValue (S::*get)() const,
                        void (S::*set)(SetValue)) {
    using Stored = std::decay_t<SetValue>;
    return Computed<Stored>(
        name, type, [get](const P& p) { return (p.PublishSettings().*get)(); },
        [set](P& p, Stored value) { EditPublish(p, set, value); });
}

// A field of one format's record (its prefix "avi", "swf", ...), read by get from the record and
// written through the settings' setter for the format.
template <typename Value, typename Get> TField<P> FormatField(const std::string& name, const SFieldType& type,
                                                              PublishFormat format, Get get,
                                                              void (S::*set)(PublishFormat, Value)) {
    // Reads the format's record through Find(format), which must return one for every format
    // passed here; the setter is told the format first, then the value.
    return Computed<Value>(
        name, type, [format, get](const P& p) { return get(*p.PublishSettings().Find(format)); },
        [format, set](P& p, Value value) { EditPublish(p, set, format, value); });
}

// A field every format's record has, and one of its size.
template <typename Value> TField<P> FormatMember(const std::string& name, const SFieldType& type,
                                                 PublishFormat format, Value SFormatSettings::*field,
                                                 void (S::*set)(PublishFormat, Value)) {
    return FormatField<Value>(
        name, type, format, [field](const SFormatSettings& f) { return f.*field; }, set);
}
template <typename Value> TField<P> SizeMember(const std::string& name, const SFieldType& type,
                                               PublishFormat format, Value SPublishSize::*field,
                                               void (S::*set)(PublishFormat, Value)) {
    return FormatField<Value>(
        name, type, format, [field](const SFormatSettings& f) { return f.size.*field; }, set);
}

// The size fields of one publish format (aviUseProjectSize, aviKeepAspect, aviWidth, ...), the
// flags first so that the sizes that follow are not recomputed from them afterwards.
void AddSizeFields(std::vector<TField<P>>& fields, const std::string& prefix, PublishFormat format) {
    // E.g. prefix "gif" gives gifUseProjectSize, gifKeepAspect, gifWidth, gifHeight and
    // gifFrameRate, in that order.
    fields.push_back(SizeMember(prefix + "UseProjectSize", Flag, format, &SPublishSize::useProjectSize,
                                &S::SetUseProjectSize));
    fields.push_back(
        SizeMember(prefix + "KeepAspect", Flag, format, &SPublishSize::keepAspect, &S::SetKeepAspect));
    fields.push_back(SizeMember(prefix + "Width", Integer, format, &SPublishSize::width, &S::SetWidth)
                         .Range(kMinPublishSize, kMaxPublishSize));
    fields.push_back(SizeMember(prefix + "Height", Integer, format, &SPublishSize::height, &S::SetHeight)
                         .Range(kMinPublishSize, kMaxPublishSize));
    fields.push_back(
        SizeMember(prefix + "FrameRate", Number, format, &SPublishSize::frameRate, &S::SetFrameRate)
            .Range(kMinFrameRate, kMaxFrameRate));
}

// A format's quality within its rules; AVI's belongs to the compressor and has no range.
TField<P> QualityField(const std::string& name, PublishFormat format) {
    TField<P> field = FormatMember(name, Integer, format, &SFormatSettings::quality, &S::SetQuality);
    const SFormatRules& rules = S::RulesOf(format);
    // INT_MIN and INT_MAX in the rules mean no bound; the field gets a range when either side is
    // bounded, e.g. rules 0 to 100 give the range 0 to 100.
    if (rules.minQuality != INT_MIN || rules.maxQuality != INT_MAX) {
        field.range = {true, static_cast<double>(rules.minQuality), static_cast<double>(rules.maxQuality)};
    }
    return field;
}

TField<P> BackgroundField(const std::string& prefix, PublishFormat format) {
    // One format's background choice, e.g. "aviBackground" for prefix "avi".
    return FormatMember(prefix + "Background", kBackgrounds, format, &SFormatSettings::background,
                        &S::SetBackground);
}

void SetCurrentEffectIndex(P& project, const FieldValue& value) {
    // Negative and too large indexes alike find no effect and are refused, e.g. index 3 in a
    // two-effect project gives "currentEffectIndex: no effect at position 3 (the project has 2)".
    const int index = std::get<int>(value);
    if (!project.EffectAt(index)) {
        throw CFieldRefused("currentEffectIndex: no effect at position " + std::to_string(index) +
                            " (the project has " + std::to_string(project.EffectCount()) + ")");
    }
    project.SetCurrentEffect(index);
}

SIoResult SetBackgroundPath(P& project, const FieldValue& value) {
    const std::string& path = std::get<std::string>(value);
    // The project puts its old path back on failure, so a failed write leaves the path as it was.
    if (!project.SetBackgroundPath(path)) {
        return SIoResult::Failure("Failed to open the background file " + path);
    }
    return SIoResult::Success();
}

std::vector<TField<P>> StageFields() {
    // presetName writes through ChangeFirstEffectPreset, which refuses unknown names.
    // currentEffectIndex is marked AfterLists, as its index only makes sense against the effect
    // list. backgroundPath is the one stage field whose setter reads a file, and the background's
    // size, rate, frame count, load count and stamp below are only read from what that file gave.
    return {
        MakeField<P>("path", Text, [](const P& p) { return FieldValue(p.GetPath()); }, {}),
        Member<P>("stageWidth", Integer, &P::StageWidth, &P::SetStageWidth)
            .Range(P::kMinStageSize, P::kMaxStageSize)
            .Label("Width", "pixels", "Stage width"),
        Member<P>("stageHeight", Integer, &P::StageHeight, &P::SetStageHeight)
            .Range(P::kMinStageSize, P::kMaxStageSize)
            .Label("Height", "pixels", "Stage height"),
        Member<P>("frameRate", Number, &P::FrameRate, &P::SetFrameRate)
            .Range(kMinFrameRate, kMaxFrameRate)
            .Label("Frame rate", "", "Frames per second"),
        Member<P>("durationFrames", Integer, &P::DurationFrames, &P::SetDuration)
            .Range(1, P::kMaxDurationFrames)
            .Label("Duration", "frames", "Length"),
        ReadOnly<P>("durationSeconds", Number, &P::DurationSeconds),
        Member<P>("effectMode", kEffectModes, &P::GetEffectMode, &P::SetEffectMode),
        Member<P>("loopFlag", Flag, &P::LoopFlag, &P::SetLoopFlag),
        Member<P>("randomSeed", Integer, &P::RandomSeed, &P::SetRandomSeed),
        MakeField<P>(
            "presetName", Text, [](const P& p) { return FieldValue(p.PresetName()); },
            [](P& p, const FieldValue& v) { ChangeFirstEffectPreset(p, std::get<std::string>(v)); }),
        MakeField<P>(
            "currentEffectIndex", Integer,
            [](const P& p) { return FieldValue(p.IndexOf(p.CurrentEffect())); }, SetCurrentEffectIndex)
            .AfterLists(),
        ReadOnly<P>("maxLifeFrames", Integer, &P::MaxLifeFrames),
        ReadOnly<P>("introEndingEndFrame", Integer, &P::IntroEndingEndFrame),
        Member<P>("useBackgroundImage", Flag, &P::UsesBackgroundImage, &P::SetUseBackgroundImage),
        FileField<P>(
            "backgroundPath", Text, [](const P& p) { return FieldValue(p.BackgroundPath()); },
            SetBackgroundPath),
        ReadOnly<P>("backgroundWidth", Integer, &P::BackgroundWidth),
        ReadOnly<P>("backgroundHeight", Integer, &P::BackgroundHeight),
        ReadOnly<P>("backgroundFrameRate", Number, &P::BackgroundFrameRate),
        ReadOnly<P>("backgroundFrameCount", Integer, &P::BackgroundFrameCount),
        ReadOnly<P>("backgroundLoadCount", Integer, &P::BackgroundLoadCount),
        ReadOnly<P>("backgroundStamp", Text, &P::BackgroundStamp),
        Member<P>("flatBackgroundColor", Color, &P::FlatBackgroundColor, &P::SetFlatBackgroundColor),
        Member<P>("transparencyMode", kTransparencyModes, &P::GetTransparencyMode, &P::SetTransparencyMode),
        Member<P>("transparentColor", Color, &P::TransparentColor, &P::SetTransparentColor),
        Member<P>("transparencyTolerance", Number, &P::TransparencyTolerance, &P::SetTransparencyTolerance)
            .Range(0, P::kMaxTransparencyTolerance)
            .Label("Tolerance", "",
                   "How far a colour may lie from the transparent colour and still become transparent"),
    };
}

// A field of one format's own record (its codec, its picture format, ...), written through the
// settings' setter.
template <typename Record, typename Value>
TField<P> RecordField(const char* name, const SFieldType& type, const Record& (S::*record)() const,
                      Value Record::*field, void (S::*set)(Value)) {
    // record picks one format's own record from the settings and field the member in it; writes
    // use a setter that takes no format.
    return Computed<Value>(
        name, type, [record, field](const P& p) { return (p.PublishSettings().*record)().*field; },
        [set](P& p, Value value) { EditPublish(p, set, value); });
}

void AddAviFields(std::vector<TField<P>>& fields) {
    AddSizeFields(fields, "avi", PublishFormat::Avi);
    fields.push_back(RecordField("aviCodec", Fourcc, &S::Avi, &SAviSettings::codec, &S::SetAviCodec));
    fields.push_back(QualityField("aviQuality", PublishFormat::Avi));
    fields.push_back(RecordField("aviKeyFrameRate", Integer, &S::Avi, &SAviSettings::keyFrameRate,
                                 &S::SetAviKeyFrameRate));
    fields.push_back(
        RecordField("aviDataRate", Integer, &S::Avi, &SAviSettings::dataRate, &S::SetAviDataRate));
    fields.push_back(BackgroundField("avi", PublishFormat::Avi));
}

void AddFlashFields(std::vector<TField<P>>& fields) {
    AddSizeFields(fields, "swf", PublishFormat::Swf);
    fields.push_back(QualityField("swfQuality", PublishFormat::Swf));
    // Read from the SWF format's video record and written with the format named, since
    // SetCreateHtml takes the format first.
    fields.push_back(Computed<bool>(
        "swfCreateHtml", Flag,
        [](const P& p) { return p.PublishSettings().Video(PublishFormat::Swf).createHtml; },
        [](P& p, bool create) { EditPublish(p, &S::SetCreateHtml, PublishFormat::Swf, create); }));
    fields.push_back(BackgroundField("swf", PublishFormat::Swf));
    AddSizeFields(fields, "flv", PublishFormat::Flv);
    fields.push_back(QualityField("flvQuality", PublishFormat::Flv));
    fields.push_back(BackgroundField("flv", PublishFormat::Flv));
    // The codec belongs to the settings as a whole, not to one format, so its name has no prefix.
    fields.push_back(PublishMember("videoCodec", kVideoCodecs, &S::GetVideoCodec, &S::SetVideoCodec));
}

void AddPictureFields(std::vector<TField<P>>& fields) {
    AddSizeFields(fields, "image", PublishFormat::ImageFiles);
    fields.push_back(RecordField("imageFormat", kImageFormats, &S::Image, &SImageSettings::imageFormat,
                                 &S::SetImageFormat));
    // The quality of the ImageFiles format, under its own name.
    fields.push_back(QualityField("jpegQuality", PublishFormat::ImageFiles));
    fields.push_back(BackgroundField("image", PublishFormat::ImageFiles));
    fields.push_back(RecordField("saveAlphaSeparately", Flag, &S::Image, &SImageSettings::saveAlphaSeparately,
                                 &S::SetSaveAlphaSeparately));
    // Read from the settings as a whole, not from one format's record.
    fields.push_back(PublishMember("publishAlpha", kAlphaModes, &S::Alpha, &S::SetAlpha));
    AddSizeFields(fields, "gif", PublishFormat::GifAnimation);
    fields.push_back(
        RecordField("gifColorBits", Integer, &S::Gif, &SGifSettings::colorBits, &S::SetGifColorBits)
            .Range(kMinGifColorBits, kMaxGifColorBits));
    fields.push_back(BackgroundField("gif", PublishFormat::GifAnimation));
}

void AddPublishFields(std::vector<TField<P>>& fields) {
    // The chosen format is the one the read-only publish fields below report.
    fields.push_back(PublishMember("publishFormat", kPublishFormats, &S::ChosenFormat, &S::ChooseFormat));
    fields.push_back(ReadOnly<P>("publishWidth", Integer, &P::PublishWidth));
    fields.push_back(ReadOnly<P>("publishHeight", Integer, &P::PublishHeight));
    // Always the stage's length in frames, as PublishFrameCount returns durationFrames_.
    fields.push_back(ReadOnly<P>("publishFrameCount", Integer, &P::PublishFrameCount));
    fields.push_back(ReadOnly<P>("publishIsTransparent", Flag, &P::PublishIsTransparent));
    AddAviFields(fields);
    AddFlashFields(fields);
    AddPictureFields(fields);
    // These four belong to all formats together and carry no prefix.
    fields.push_back(PublishMember("publishFlatColor", Color, &S::FlatColor, &S::SetFlatColor));
    fields.push_back(PublishMember("movieName", Text, &S::MovieName, &S::SetMovieName));
    fields.push_back(PublishMember("outputFolder", Text, &S::OutputFolder, &S::SetOutputFolder));
    fields.push_back(PublishMember("outputPath", Text, &S::OutputPath, &S::SetOutputPath));
}

std::vector<TField<P>> MakeProjectFields() {
    // Stage fields first, then the publish fields in the order the Add functions append them.
    std::vector<TField<P>> fields = StageFields();
    AddPublishFields(fields);
    return fields;
}

SIoResult SetMaskImage(E& effect, const FieldValue& value) {
    const std::string& path = std::get<std::string>(value);
    // The effect's own setter reports whether the picture opened; e.g. "logo.png" that cannot be
    // opened gives "Failed to open the image file logo.png as the emitter picture".
    if (!effect.SetMaskImage(path)) {
        return SIoResult::Failure("Failed to open the image file " + path + " as the emitter picture");
    }
    return SIoResult::Success();
}

// The Fine Tune page keeps the vertical scale equal to the horizontal one while the aspect is kept.
void SetScaleX(E& effect, const FieldValue& value) {
    effect.SetScaleX(std::get<float>(value));
    if (effect.KeepAspect()) {
        // The stored ScaleX(), not the value given, is copied, so Y gets whatever X's setter kept.
        effect.SetScaleY(effect.ScaleX());
    }
}

void SetScaleY(E& effect, const FieldValue& value) {
    // While the aspect is kept the given value is ignored and Y takes X; e.g. scaleX 2 and then
    // scaleY set to 3 leaves both at 2.
    effect.SetScaleY(effect.KeepAspect() ? effect.ScaleX() : std::get<float>(value));
}

std::vector<TField<E>> EffectParameterFields() {
    // density and life have their own upper bounds; the other numbers share kHighestParameter.
    return {
        Member<E>("density", Number, &E::Density, &E::SetDensity)
            .Range(kLowestParameter, CParticleEffect::kHighestDensity)
            .Label("Density", "", ""),
        Member<E>("speed", Number, &E::Speed, &E::SetSpeed)
            .Range(kLowestParameter, kHighestParameter)
            .Label("Speed", "", ""),
        Member<E>("size", Number, &E::Size, &E::SetSize)
            .Range(kLowestParameter, kHighestParameter)
            .Label("Size", "", ""),
        Member<E>("life", Number, &E::Life, &E::SetLife)
            .Range(kLowestParameter, CParticleEffect::kHighestLife)
            .Label("Life", "", ""),
        Member<E>("param1", Number, &E::Param1, &E::SetParam1)
            .Range(kLowestParameter, kHighestParameter)
            .Label("Parameter 1", "", ""),
        ReadOnly<E>("param1Label", Text, &E::Param1Label),
        ReadOnly<E>("param1Visible", Flag, &E::Param1Visible),
        Member<E>("param2", Number, &E::Param2, &E::SetParam2)
            .Range(kLowestParameter, kHighestParameter)
            .Label("Parameter 2", "", ""),
        ReadOnly<E>("param2Label", Text, &E::Param2Label),
        ReadOnly<E>("param2Visible", Flag, &E::Param2Visible),
        ReadOnly<E>("showSpeed", Flag, &E::ShowSpeed),
        // Kept within the project's length, so they have no range of their own.
        Member<E>("startTime", Number, &E::StartTime, &E::SetStartTime).Label("Start at", "sec", ""),
        Member<E>("duration", Number, &E::Duration, &E::SetDuration).Label("Duration", "sec", ""),
    };
}

std::vector<TField<E>> EffectMaskFields() {
    // scaleX and scaleY write through SetScaleX and SetScaleY above, not the plain setters, so a
    // kept aspect holds whichever one is written.
    return {
        Member<E>("offsetX", Number, &E::OffsetX, &E::SetOffsetX),
        Member<E>("offsetY", Number, &E::OffsetY, &E::SetOffsetY),
        Member<E>("keepAspect", Flag, &E::KeepAspect, &E::SetKeepAspect),
        MakeField<E>(
            "scaleX", Number, [](const E& e) { return FieldValue(e.ScaleX()); }, SetScaleX),
        MakeField<E>(
            "scaleY", Number, [](const E& e) { return FieldValue(e.ScaleY()); }, SetScaleY),
        ReadOnly<E>("areaKind", Integer, &E::AreaKind),
        Member<E>("useBackground", Flag, &E::UseBackground, &E::SetUseBackground),
        FileField<E>(
            "maskImagePath", Text, [](const E& e) { return FieldValue(e.MaskImagePath()); }, SetMaskImage),
        ReadOnly<E>("maskWidth", Integer, &E::MaskWidth),
        ReadOnly<E>("maskHeight", Integer, &E::MaskHeight),
        ReadOnly<E>("maskFrameCount", Integer, &E::MaskFrameCount),
        ReadOnly<E>("maskFrameDelay", Number, &E::MaskFrameDelay),
        Member<E>("keyColor", Color, &E::KeyColor, &E::SetKeyColor),
        Member<E>("tolerance", Integer, &E::Tolerance, &E::SetTolerance)
            .Range(0, CParticleEffect::kHighestTolerance),
        Member<E>("invertMask", kMaskMatches, &E::InvertMask, &E::SetInvertMask),
        Member<E>("rowRunStarts", Flag, &E::RowRunStarts, &E::SetRowRunStarts),
        Member<E>("rowRunEnds", Flag, &E::RowRunEnds, &E::SetRowRunEnds),
        Member<E>("columnRunStarts", Flag, &E::ColumnRunStarts, &E::SetColumnRunStarts),
        Member<E>("columnRunEnds", Flag, &E::ColumnRunEnds, &E::SetColumnRunEnds),
        Member<E>("allEdges", Flag, &E::AllEdges, &E::SetAllEdges),
        Member<E>("fillArea", Flag, &E::FillArea, &E::SetFillArea),
        ReadOnly<E>("maxLife", Number, &E::MaxLife),
    };
}

std::vector<TField<E>> MakeEffectFields() {
    // presetId, presetName and enabled come first, then the parameter fields, then the mask
    // fields.
    std::vector<TField<E>> fields = {
        ReadOnly<E>("presetId", Integer, &E::PresetId),
        // Changing it replaces the effect itself: the set and import commands see to that.
        MakeField<E>("presetName", Text, [](const E& e) { return FieldValue(PresetNameOf(e.PresetId())); },
                     {}),
        Member<E>("enabled", Flag, &E::Enabled, &E::SetEnabled),
    };
    // Each part is a copy of an initializer-list element; its fields are then moved from that copy
    // into fields.
    for (std::vector<TField<E>> part : {EffectParameterFields(), EffectMaskFields()}) {
        fields.insert(fields.end(), std::make_move_iterator(part.begin()),
                      std::make_move_iterator(part.end()));
    }
    return fields;
}

SIoResult SetTexture(T& type, const FieldValue& value) {
    const std::string& path = std::get<std::string>(value);
    // An empty path succeeds; a non-empty one fails when no picture is loaded afterwards, e.g.
    // "spark.png" that cannot be opened gives "Failed to open the texture picture spark.png".
    type.SetTexture(path);
    if (!path.empty() && type.TextureImage().IsEmpty()) {
        return SIoResult::Failure("Failed to open the texture picture " + path);
    }
    return SIoResult::Success();
}

std::vector<TField<T>> MakeParticleTypeFields() {
    // textureLoaded and textureFrames are worked out from the loaded picture and have no setter.
    return {
        Member<T>("name", Text, &T::Name, &T::SetName),
        Member<T>("enabled", Flag, &T::Enabled, &T::SetEnabled),
        FileField<T>(
            "texturePath", Text, [](const T& t) { return FieldValue(t.TexturePath()); }, SetTexture),
        MakeField<T>("textureLoaded", Flag,
                     [](const T& t) { return FieldValue(!t.TextureImage().IsEmpty()); }, {}),
        MakeField<T>("textureFrames", Integer,
                     [](const T& t) { return FieldValue(t.TextureImage().FrameCount()); }, {}),
        Member<T>("repeat", Integer, &T::Repeat, &T::SetRepeat),
        Member<T>("additive", Flag, &T::Additive, &T::SetAdditive),
        Member<T>("pivotX", Integer, &T::PivotX, &T::SetPivotX),
        Member<T>("pivotY", Integer, &T::PivotY, &T::SetPivotY),
        Member<T>("animMode", Integer, &T::AnimMode, &T::SetAnimMode),
        Member<T>("startFrame", Integer, &T::StartFrame, &T::SetStartFrame),
        Member<T>("intervalInSeconds", Integer, &T::IntervalInSeconds, &T::SetIntervalInSeconds),
        Member<T>("colorMode", Integer, &T::ColorMode, &T::SetColorMode),
        Member<T>("rotationMode", Integer, &T::RotationMode, &T::SetRotationMode),
        Member<T>("uniformSize", Flag, &T::UniformSize, &T::SetUniformSize),
        Member<T>("ignoreAcceleration", Integer, &T::IgnoreAcceleration, &T::SetIgnoreAcceleration),
        ReadOnly<T>("maxLife", Number, &T::MaxLife),
    };
}

// A key's time is changed as the editors drag it: taken out, clamped to 0..1 and added again; the
// reference follows the key to its new position.
std::vector<TField<SColorKeyRef>> MakeColorKeyFields() {
    using R = SColorKeyRef;
    return {
        MakeField<R>(
            "time", Number, [](const R& r) { return FieldValue(r.gradient->KeyAt(r.index)->Time()); },
            [](R& r, const FieldValue& v) {
                r.index = r.gradient->IndexOf(r.gradient->MoveKey(r.index, std::get<float>(v)));
            })
            .Range(0, 1),
        MakeField<R>(
            "color", Color, [](const R& r) { return FieldValue(r.gradient->KeyAt(r.index)->Color()); },
            [](R& r, const FieldValue& v) {
                // The value holds a std::uint32_t colour, split into its red, green and blue parts
                // for SetColor.
                const ColorRef color = std::get<std::uint32_t>(v);
                r.gradient->KeyAt(r.index)->SetColor(RedOf(color), GreenOf(color), BlueOf(color));
            }),
    };
}

std::vector<TField<SOpacityKeyRef>> MakeOpacityKeyFields() {
    using R = SOpacityKeyRef;
    return {
        MakeField<R>(
            "time", Number, [](const R& r) { return FieldValue(r.curve->KeyAt(r.index)->Time()); },
            [](R& r, const FieldValue& v) {
                r.index = r.curve->IndexOf(r.curve->MoveKey(r.index, std::get<float>(v)));
            })
            .Range(0, 1),
        MakeField<R>(
            "value", Number, [](const R& r) { return FieldValue(r.curve->KeyAt(r.index)->Value()); },
            [](R& r, const FieldValue& v) { r.curve->KeyAt(r.index)->SetValue(std::get<float>(v)); }),
    };
}

template <typename Record> std::vector<const SFieldInfo*> InfoOf(const std::vector<TField<Record>>& fields) {
    // Pointers into the given vectors; they stay valid because the tables passed in are
    // function-local statics that live until the program ends.
    std::vector<const SFieldInfo*> infos;
    for (const TField<Record>& field : fields) {
        infos.push_back(&field);
    }
    return infos;
}

std::vector<SRecordSchema> MakeRecordSchemas() {
    // Lists longer than these are refused: the program's pages never make more than a few entries.
    constexpr std::size_t kMostEffects = 64;
    constexpr std::size_t kMostParticleTypes = 16;
    constexpr std::size_t kMostKeys = 256;
    // RecordSchema indexes this list by RecordKind, so the entries must stay in the enum's order.
    return {
        {RecordKind::Project,
         {{kEffectsName, RecordKind::Effect, kMostEffects}},
         false,
         InfoOf(ProjectFields())},
        {RecordKind::Effect,
         {{kParticleTypesName, RecordKind::ParticleType, kMostParticleTypes}},
         true,
         InfoOf(EffectFields())},
        {RecordKind::ParticleType,
         {{kColorGradientName, RecordKind::ColorKey, kMostKeys},
          {kOpacityCurveName, RecordKind::OpacityKey, kMostKeys}},
         true,
         InfoOf(ParticleTypeFields())},
        {RecordKind::ColorKey, {}, false, InfoOf(ColorKeyFields())},
        {RecordKind::OpacityKey, {}, false, InfoOf(OpacityKeyFields())},
    };
}

std::string Shortest(double value) {
    char text[32];
    // to_chars without a precision gives the shortest text that reads back as the same double,
    // e.g. 100 gives "100" and 0.05 gives "0.05"; 32 characters hold any such text.
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

} // namespace

const std::vector<TField<CEffectProject>>& ProjectFields() {
    // Built on first use; a function-local static is initialized once, even when several threads
    // reach it.
    static const std::vector<TField<CEffectProject>> fields = MakeProjectFields();
    return fields;
}

const std::vector<TField<CParticleEffect>>& EffectFields() {
    static const std::vector<TField<CParticleEffect>> fields = MakeEffectFields();
    return fields;
}

const std::vector<TField<CParticleType>>& ParticleTypeFields() {
    static const std::vector<TField<CParticleType>> fields = MakeParticleTypeFields();
    return fields;
}

const std::vector<TField<SColorKeyRef>>& ColorKeyFields() {
    static const std::vector<TField<SColorKeyRef>> fields = MakeColorKeyFields();
    return fields;
}

const std::vector<TField<SOpacityKeyRef>>& OpacityKeyFields() {
    static const std::vector<TField<SOpacityKeyRef>> fields = MakeOpacityKeyFields();
    return fields;
}

// Null when no list has that name.
const SRecordList* SRecordSchema::FindList(const std::string& name) const {
    for (const SRecordList& list : lists) {
        if (list.name == name) {
            return &list;
        }
    }
    return nullptr;
}

std::vector<std::string> SRecordSchema::Names() const {
    // Lists first, then "curves" where the record has curves, then the fields; e.g. a particle
    // type gives colorGradient, opacityCurve, curves, name, enabled and so on.
    std::vector<std::string> names;
    for (const SRecordList& list : lists) {
        names.push_back(list.name);
    }
    if (hasCurves) {
        names.push_back(kCurvesName);
    }
    for (const SFieldInfo* field : fields) {
        names.push_back(field->name);
    }
    return names;
}

const SRecordSchema& RecordSchema(RecordKind kind) {
    static const std::vector<SRecordSchema> schemas = MakeRecordSchemas();
    // kind must be one of the five kinds built in MakeRecordSchemas.
    return schemas[static_cast<std::size_t>(kind)];
}

const std::vector<std::string>& EffectModeWords() {
    return kEffectModes.choices;
}
const std::vector<std::string>& PublishBackgroundWords() {
    return kBackgrounds.choices;
}
const std::vector<std::string>& AlphaModeWords() {
    return kAlphaModes.choices;
}

std::string FieldTip(const SFieldInfo& field) {
    // E.g. help "Stage width", unit "pixels" and range 10 to 5000 give "Stage width in pixels (10
    // to 5000)".
    std::string tip = field.help;
    if (!field.unit.empty()) {
        tip += " in " + field.unit;
    }
    if (field.range.bounded) {
        tip += " (" + Shortest(field.range.lowest) + " to " + Shortest(field.range.highest) + ")";
    }
    return tip;
}

void ChangeFirstEffectPreset(CEffectProject& project, const std::string& name) {
    const int presetId = PresetIdOfName(FileNameOf(name));
    // Unknown names throw CFieldRefused before anything changes; ids of 0 or below name no preset.
    if (presetId <= 0) {
        throw CFieldRefused(UnknownPresetNote(name));
    }
    // The preset's own name is stored, not the text given, and the default logo is put on as the
    // mask; the first effect is then made current.
    project.SetPreset(PresetNameOf(presetId), true);
    project.SetCurrentEffect(0);
}
