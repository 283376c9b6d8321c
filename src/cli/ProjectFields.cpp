/*
 * Builds the tables of named fields through which the command-line tool reads and writes a
 * project, its effects, its particle types and the keys of its colour and opacity curves. Each
 * TField pairs a key name and an SFieldType with a getter that returns JSON and, for writable
 * keys, a setter that converts the JSON back and calls the record's own setter; read-only entries
 * leave the setter empty. Member, ReadOnly, Computed and FormatField wrap member pointers or
 * lambdas into such pairs, with ToJson and FromJson choosing the conversion from the C++ value
 * type and the field kind. Each public table is built once, on its first request, and the key
 * order is the order in which the entries are pushed here.
 */
#include "cli/ProjectFields.h"

#include "base/Paths.h"
#include "cli/CliProject.h"
#include "cli/CommandLine.h"
#include "engine/ColorGradient.h"
#include "engine/LifeCurve.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"
#include "engine/PresetFactory.h"
#include "project/EffectProject.h"
#include "project/FormatTable.h"
#include "publish/AviCodecs.h"
#include "publish/HtmlPage.h"

#include <cstdint>
#include <type_traits>

namespace {

using P = CEffectProject;
using E = CParticleEffect;
using T = CParticleType;

// Plain kinds carry no word list; the Choice types below carry, next to the kind, the list of
// words that key takes.
const SFieldType Integer{FieldKind::Integer};
const SFieldType Number{FieldKind::Number};
const SFieldType Flag{FieldKind::Flag};
const SFieldType Text{FieldKind::Text};
const SFieldType Colour{FieldKind::Colour};
const SFieldType Fourcc{FieldKind::Fourcc};
const SFieldType EffectModes{FieldKind::Choice, {"intro", "ending", "intro-ending", "looping"}};
const SFieldType TransparencyModes{FieldKind::Choice, {"none", "from-background", "manual"}};
// These two word lists come from PublishFormatWords and ImageFormatWords and are built when this
// translation unit's globals are initialized, not at each table build.
const SFieldType PublishFormats{FieldKind::Choice, PublishFormatWords()};
const SFieldType Backgrounds{FieldKind::Choice, {"flat", "workspace", "transparent"}};
const SFieldType VideoCodecs{FieldKind::Choice, {"sorenson", "flash8"}};
const SFieldType ImageFormats{FieldKind::Choice, ImageFormatWords()};
const SFieldType MaskMatches{FieldKind::Choice, {"match", "non-match"}};

// The conversion is picked at compile time from Value, except for 32-bit values, where the runtime
// kind decides: Colour gives colour text, any other kind gives four-character-code text. Enums go
// out as their integer, floats through JsonNumber, and ints, bools and strings straight into Json.
template <typename Value> Json ToJson(FieldKind kind, const Value& value) {
    if constexpr (std::is_enum_v<Value>)
        return static_cast<int>(value);
    else if constexpr (std::is_same_v<Value, float>)
        return JsonNumber(value);
    else if constexpr (std::is_same_v<Value, std::uint32_t>)
        return kind == FieldKind::Colour ? ColourText(value) : FourccText(value);
    else
        return Json(value);
}

// The reverse of ToJson: an enum is cast from the integer without a range check here, a colour is
// read by ColourOfValue, and fourcc text that FourccFromText cannot parse becomes 0 rather than an
// error. Any other type is read with json.get, so a JSON value of the wrong type fails there.
template <typename Value> Value FromJson(FieldKind kind, const Json& json) {
    if constexpr (std::is_enum_v<Value>)
        return static_cast<Value>(json.get<int>());
    else if constexpr (std::is_same_v<Value, std::uint32_t>)
        return kind == FieldKind::Colour ? ColourOfValue(json)
                                         : FourccFromText(json.get<std::string>()).value_or(0);
    else
        return json.get<Value>();
}

// A field read and written through a getter and a setter of the record (or of its base class).
template <typename Record, typename Owner, typename GetValue, typename SetOwner, typename SetValue>
TField<Record> Member(const char* name, const SFieldType& type, GetValue (Owner::*get)() const,
                      void (SetOwner::*set)(SetValue)) {
    using Stored = std::decay_t<SetValue>;
    // The kind is copied into both closures so they do not refer back to the SFieldType. Stored is
    // the setter's parameter type with const and reference stripped, so a setter taking const
    // std::string& is fed a std::string built by FromJson.
    const FieldKind kind = type.kind;
    return {name, type, [get, kind](const Record& record) { return ToJson(kind, (record.*get)()); },
            [set, kind](Record& record, const Json& value) { (record.*set)(FromJson<Stored>(kind, value)); }};
}

// A field the user cannot set: derived from others, or written only by the presets and loaders.
template <typename Record, typename Owner, typename GetValue>
TField<Record> ReadOnly(const char* name, const SFieldType& type, GetValue (Owner::*get)() const) {
    // The empty setter is what marks the key read-only; the getter is built exactly as in Member.
    const FieldKind kind = type.kind;
    return {name, type, [get, kind](const Record& record) { return ToJson(kind, (record.*get)()); }, {}};
}

// A field read from the project by get and written by set, which takes the value as Value.
template <typename Value, typename Get, typename Set>
TField<P> Computed(std::string name, const SFieldType& type, Get get, Set set) {
    // The getter's result is cast to Value before conversion, so a getter returning a wider or
    // different type is still reported in the field's declared type; writes convert the JSON to
    // Value and hand it to set.
    const FieldKind kind = type.kind;
    return {std::move(name), type,
            [get, kind](const P& p) { return ToJson(kind, static_cast<Value>(get(p))); },
            [set, kind](P& p, const Json& v) { set(p, FromJson<Value>(kind, v)); }};
}

// A field of one format's record (its prefix "avi", "swf", ...), written through the project's
// setter for the format.
template <typename Value>
TField<P> FormatField(const std::string& name, const SFieldType& type, PublishFormat format,
                      Value (*get)(const SFormatSettings&), void (P::*set)(PublishFormat, Value)) {
    // Each read looks the format's settings record up again through FormatSettings, so the getter
    // always reflects the record as it is now; each write passes the format along to a project
    // setter of the form (format, value).
    return Computed<Value>(
        name, type, [format, get](const P& p) { return get(*p.FormatSettings(format)); },
        [format, set](P& p, Value value) { (p.*set)(format, value); });
}

// The size fields of one publish format (aviUseProjectSize, aviKeepAspect, aviWidth, ...), the
// flags first so that the sizes that follow are not recomputed from them afterwards.
void AddSizeFields(std::vector<TField<P>>& fields, const std::string& prefix, PublishFormat format) {
    using S = const SFormatSettings&;
    // S is a const reference to the format's settings; the captureless lambdas convert to the
    // plain function pointer FormatField takes.
    fields.push_back(FormatField<bool>(
        prefix + "UseProjectSize", Flag, format, [](S s) { return s.size.useProjectSize; },
        &P::SetFormatUseProjectSize));
    fields.push_back(FormatField<bool>(
        prefix + "KeepAspect", Flag, format, [](S s) { return s.size.keepAspect; }, &P::SetFormatKeepAspect));
    fields.push_back(FormatField<int>(
        prefix + "Width", Integer, format, [](S s) { return s.size.width; }, &P::SetFormatWidth));
    fields.push_back(FormatField<int>(
        prefix + "Height", Integer, format, [](S s) { return s.size.height; }, &P::SetFormatHeight));
    fields.push_back(FormatField<float>(
        prefix + "FrameRate", Number, format, [](S s) { return s.size.frameRate; }, &P::SetFormatFrameRate));
}

// One integer quality key per format, read from that format's own settings record and written
// through SetFormatQuality with the format.
TField<P> QualityField(const std::string& name, PublishFormat format) {
    return FormatField<int>(
        name, Integer, format, [](const SFormatSettings& s) { return s.quality; }, &P::SetFormatQuality);
}

// The key is the prefix plus "Background", for example "swfBackground"; its value is one of the
// Backgrounds words, carried to and from PublishBackground as an integer.
TField<P> BackgroundField(const std::string& prefix, PublishFormat format) {
    return FormatField<PublishBackground>(
        prefix + "Background", Backgrounds, format, [](const SFormatSettings& s) { return s.background; },
        &P::SetFormatBackground);
}

// The index is checked with EffectAt before it is set, so an index EffectAt rejects becomes a
// usage error that names the effect count: index 3 in a project of 2 effects reads "no effect at
// position 3 (the project has 2)".
void SetCurrentEffectIndex(P& project, const Json& value) {
    const int index = value.get<int>();
    if (!project.EffectAt(index))
        throw CUsageError("currentEffectIndex: no effect at position " + std::to_string(index) +
                          " (the project has " + std::to_string(project.EffectCount()) + ")");
    project.SetCurrentEffect(index);
}

// A background that SetBackgroundPath cannot open raises CCommandFailure, not CUsageError, because
// the key and value were well formed and only the file failed.
void SetBackgroundPath(P& project, const Json& value) {
    const std::string path = value.get<std::string>();
    if (!project.SetBackgroundPath(path))
        throw CCommandFailure("Failed to open the background file " + path);
}

// The braced entries are written out by hand: path has no setter and so is read-only, presetName
// goes through ChangePreset, which swaps the project's preset and resets the current effect, and
// currentEffectIndex alone gives TField a fifth initializer, true.
std::vector<TField<P>> StageFields() {
    return {
        {"path", Text, [](const P& p) { return Json(p.GetPath()); }, {}},
        Member<P>("stageWidth", Integer, &P::StageWidth, &P::SetStageWidth),
        Member<P>("stageHeight", Integer, &P::StageHeight, &P::SetStageHeight),
        Member<P>("frameRate", Number, &P::FrameRate, &P::SetFrameRate),
        Member<P>("durationFrames", Integer, &P::DurationFrames, &P::SetDuration),
        ReadOnly<P>("durationSeconds", Number, &P::DurationSeconds),
        Member<P>("effectMode", EffectModes, &P::GetEffectMode, &P::SetEffectMode),
        Member<P>("loopFlag", Flag, &P::LoopFlag, &P::SetLoopFlag),
        Member<P>("randomSeed", Integer, &P::RandomSeed, &P::SetRandomSeed),
        {"presetName", Text, [](const P& p) { return Json(p.PresetName()); },
         [](P& p, const Json& v) { ChangePreset(p, v.get<std::string>()); }},
        {"currentEffectIndex", Integer, [](const P& p) { return Json(p.IndexOf(p.CurrentEffect())); },
         SetCurrentEffectIndex, true},
        ReadOnly<P>("maxLifeFrames", Integer, &P::MaxLifeFrames),
        ReadOnly<P>("introEndingEndFrame", Integer, &P::IntroEndingEndFrame),
        Member<P>("useBackgroundImage", Flag, &P::UsesBackgroundImage, &P::SetUseBackgroundImage),
        {"backgroundPath", Text, [](const P& p) { return Json(p.BackgroundPath()); }, SetBackgroundPath},
        ReadOnly<P>("backgroundWidth", Integer, &P::BackgroundWidth),
        ReadOnly<P>("backgroundHeight", Integer, &P::BackgroundHeight),
        ReadOnly<P>("backgroundFrameRate", Number, &P::BackgroundFrameRate),
        ReadOnly<P>("backgroundFrameCount", Integer, &P::BackgroundFrameCount),
        ReadOnly<P>("backgroundLoadCount", Integer, &P::BackgroundLoadCount),
        ReadOnly<P>("backgroundStamp", Text, &P::BackgroundStamp),
        Member<P>("flatBackgroundColor", Colour, &P::FlatBackgroundColor, &P::SetFlatBackgroundColor),
        Member<P>("transparencyMode", TransparencyModes, &P::GetTransparencyMode, &P::SetTransparencyMode),
        Member<P>("transparentColor", Colour, &P::TransparentColor, &P::SetTransparentColor),
        Member<P>("transparencyTolerance", Number, &P::TransparencyTolerance, &P::SetTransparencyTolerance),
    };
}

// The five head entries are the publish format and four values derived from it, four of them
// read-only; after them each format gets its size block followed by its own settings, in the order
// avi, swf, flv, image, gif.
void AddPublishFields(std::vector<TField<P>>& fields) {
    const std::vector<TField<P>> head = {
        Member<P>("publishFormat", PublishFormats, &P::GetPublishFormat, &P::SetPublishFormat),
        ReadOnly<P>("publishWidth", Integer, &P::PublishWidth),
        ReadOnly<P>("publishHeight", Integer, &P::PublishHeight),
        ReadOnly<P>("publishFrameCount", Integer, &P::PublishFrameCount),
        ReadOnly<P>("publishIsTransparent", Flag, &P::PublishIsTransparent),
    };
    fields.insert(fields.end(), head.begin(), head.end());
    // These lambdas return references into PublishSettings, so every getter that uses them reads
    // the settings of the moment of the call.
    const auto avi = [](const P& p) -> const SAviSettings& { return p.PublishSettings().Avi(); };
    const auto image = [](const P& p) -> const SImageSettings& { return p.PublishSettings().Image(); };
    AddSizeFields(fields, "avi", PublishFormat::Avi);
    // std::mem_fn turns a one-argument project setter into a callable taking (project, value), the
    // shape Computed expects for set.
    fields.push_back(Computed<std::uint32_t>(
        "aviCodec", Fourcc, [avi](const P& p) { return avi(p).codec; }, std::mem_fn(&P::SetAviCodec)));
    fields.push_back(QualityField("aviQuality", PublishFormat::Avi));
    fields.push_back(Computed<int>(
        "aviKeyFrameRate", Integer, [avi](const P& p) { return avi(p).keyFrameRate; },
        std::mem_fn(&P::SetAviKeyFrameRate)));
    fields.push_back(Computed<int>(
        "aviDataRate", Integer, [avi](const P& p) { return avi(p).dataRate; },
        std::mem_fn(&P::SetAviDataRate)));
    fields.push_back(BackgroundField("avi", PublishFormat::Avi));
    AddSizeFields(fields, "swf", PublishFormat::Swf);
    fields.push_back(QualityField("swfQuality", PublishFormat::Swf));
    // A lambda is needed here because SetFormatCreateHtml also takes the format, which std::mem_fn
    // alone would not supply.
    fields.push_back(Computed<bool>(
        "swfCreateHtml", Flag,
        [](const P& p) { return p.PublishSettings().Video(PublishFormat::Swf).createHtml; },
        [](P& p, bool create) { p.SetFormatCreateHtml(PublishFormat::Swf, create); }));
    fields.push_back(BackgroundField("swf", PublishFormat::Swf));
    AddSizeFields(fields, "flv", PublishFormat::Flv);
    fields.push_back(QualityField("flvQuality", PublishFormat::Flv));
    fields.push_back(BackgroundField("flv", PublishFormat::Flv));
    // videoCodec is a single project-level value read through GetVideoCodec, not a field of one
    // format's settings record, though it is listed among the flv keys.
    fields.push_back(Member<P>("videoCodec", VideoCodecs, &P::GetVideoCodec, &P::SetVideoCodec));
    AddSizeFields(fields, "image", PublishFormat::ImageFiles);
    fields.push_back(Computed<ImageFormat>(
        "imageFormat", ImageFormats, [image](const P& p) { return image(p).imageFormat; },
        std::mem_fn(&P::SetImageFormat)));
    fields.push_back(QualityField("jpegQuality", PublishFormat::ImageFiles));
    fields.push_back(BackgroundField("image", PublishFormat::ImageFiles));
    fields.push_back(Computed<bool>(
        "saveAlphaSeparately", Flag, [image](const P& p) { return image(p).saveAlphaSeparately; },
        std::mem_fn(&P::SetSaveAlphaSeparately)));
    // The word list for publishAlpha is built inline from AlphaModeWords; it runs only when the
    // table is first made.
    fields.push_back(Member<P>("publishAlpha", SFieldType{FieldKind::Choice, AlphaModeWords()},
                               &P::PublishAlpha, &P::SetPublishAlpha));
    AddSizeFields(fields, "gif", PublishFormat::GifAnimation);
    fields.push_back(Computed<int>(
        "gifColorBits", Integer, [](const P& p) { return p.PublishSettings().Gif().colorBits; },
        std::mem_fn(&P::SetGifColorBits)));
    fields.push_back(BackgroundField("gif", PublishFormat::GifAnimation));
    fields.push_back(Member<P>("publishFlatColor", Colour, &P::PublishFlatColor, &P::SetPublishFlatColor));
    fields.push_back(Member<P>("movieName", Text, &P::MovieName, &P::SetMovieName));
    fields.push_back(Member<P>("outputFolder", Text, &P::OutputFolder, &P::SetOutputFolder));
    fields.push_back(Member<P>("outputPath", Text, &P::OutputPath, &P::SetOutputPath));
}

// Stage keys come first and publish keys after them; this order is kept in the table ProjectFields
// returns.
std::vector<TField<P>> MakeProjectFields() {
    std::vector<TField<P>> fields = StageFields();
    AddPublishFields(fields);
    return fields;
}

// Like the background, an emitter picture that cannot be opened is a command failure carrying the
// path.
void SetMaskImage(E& effect, const Json& value) {
    const std::string path = value.get<std::string>();
    if (!effect.SetMaskImage(path))
        throw CCommandFailure("Failed to open the image file " + path + " as the emitter picture");
}

// The Fine Tune page keeps the vertical scale equal to the horizontal one while the aspect is kept.
void SetScaleX(E& effect, const Json& value) {
    // X is set first and then, while the aspect is kept, Y is copied from the X that was actually
    // stored, so a clamped X gives the same clamped Y.
    effect.SetScaleX(value.get<float>());
    if (effect.KeepAspect())
        effect.SetScaleY(effect.ScaleX());
}

// While the aspect is kept the asked value is ignored and Y is set to the stored X: asking
// scaleY=2 with keepAspect on and scaleX at 1 stores 1, which the editor then notes as a
// difference.
void SetScaleY(E& effect, const Json& value) {
    effect.SetScaleY(effect.KeepAspect() ? effect.ScaleX() : value.get<float>());
}

// keepAspect is listed before scaleX and scaleY, so when fields are applied in table order the
// aspect flag is already in place when the two scale setters test it.
std::vector<TField<E>> MakeEffectFields() {
    return {
        ReadOnly<E>("presetId", Integer, &E::PresetId),
        // Changing it replaces the effect itself: the set and import commands see to that.
        {"presetName", Text, [](const E& e) { return Json(PresetNameOf(e.PresetId())); }, {}},
        Member<E>("enabled", Flag, &E::Enabled, &E::SetEnabled),
        Member<E>("density", Number, &E::Density, &E::SetDensity),
        Member<E>("speed", Number, &E::Speed, &E::SetSpeed),
        Member<E>("size", Number, &E::Size, &E::SetSize),
        Member<E>("life", Number, &E::Life, &E::SetLife),
        Member<E>("param1", Number, &E::Param1, &E::SetParam1),
        ReadOnly<E>("param1Label", Text, &E::Param1Label),
        ReadOnly<E>("param1Visible", Flag, &E::Param1Visible),
        Member<E>("param2", Number, &E::Param2, &E::SetParam2),
        ReadOnly<E>("param2Label", Text, &E::Param2Label),
        ReadOnly<E>("param2Visible", Flag, &E::Param2Visible),
        ReadOnly<E>("showSpeed", Flag, &E::ShowSpeed),
        Member<E>("startTime", Number, &E::StartTime, &E::SetStartTime),
        Member<E>("duration", Number, &E::Duration, &E::SetDuration),
        Member<E>("offsetX", Number, &E::OffsetX, &E::SetOffsetX),
        Member<E>("offsetY", Number, &E::OffsetY, &E::SetOffsetY),
        Member<E>("keepAspect", Flag, &E::KeepAspect, &E::SetKeepAspect),
        {"scaleX", Number, [](const E& e) { return JsonNumber(e.ScaleX()); }, SetScaleX},
        {"scaleY", Number, [](const E& e) { return JsonNumber(e.ScaleY()); }, SetScaleY},
        ReadOnly<E>("areaKind", Integer, &E::AreaKind),
        Member<E>("useBackground", Flag, &E::UseBackground, &E::SetUseBackground),
        {"maskImagePath", Text, [](const E& e) { return Json(e.MaskImagePath()); }, SetMaskImage},
        ReadOnly<E>("maskWidth", Integer, &E::MaskWidth),
        ReadOnly<E>("maskHeight", Integer, &E::MaskHeight),
        ReadOnly<E>("maskFrameCount", Integer, &E::MaskFrameCount),
        ReadOnly<E>("maskFrameDelay", Number, &E::MaskFrameDelay),
        Member<E>("keyColor", Colour, &E::KeyColor, &E::SetKeyColor),
        Member<E>("tolerance", Integer, &E::Tolerance, &E::SetTolerance),
        Member<E>("invertMask", MaskMatches, &E::InvertMask, &E::SetInvertMask),
        Member<E>("rowRunStarts", Flag, &E::RowRunStarts, &E::SetRowRunStarts),
        Member<E>("rowRunEnds", Flag, &E::RowRunEnds, &E::SetRowRunEnds),
        Member<E>("columnRunStarts", Flag, &E::ColumnRunStarts, &E::SetColumnRunStarts),
        Member<E>("columnRunEnds", Flag, &E::ColumnRunEnds, &E::SetColumnRunEnds),
        Member<E>("allEdges", Flag, &E::AllEdges, &E::SetAllEdges),
        Member<E>("fillArea", Flag, &E::FillArea, &E::SetFillArea),
        ReadOnly<E>("maxLife", Number, &E::MaxLife),
    };
}

// The path is stored before the image is checked, so a failed load still leaves the path set when
// CCommandFailure is thrown; an empty path never raises the failure, whatever the image holds.
void SetTexture(T& type, const Json& value) {
    const std::string path = value.get<std::string>();
    type.SetTexture(path);
    if (!path.empty() && type.TextureImage().IsEmpty())
        throw CCommandFailure("Failed to open the texture picture " + path);
}

// textureLoaded and textureFrames have no setter and are both derived from the loaded texture
// image, so they only change through texturePath.
std::vector<TField<T>> MakeParticleTypeFields() {
    return {
        Member<T>("name", Text, &T::Name, &T::SetName),
        Member<T>("enabled", Flag, &T::Enabled, &T::SetEnabled),
        {"texturePath", Text, [](const T& t) { return Json(t.TexturePath()); }, SetTexture},
        {"textureLoaded", Flag, [](const T& t) { return Json(!t.TextureImage().IsEmpty()); }, {}},
        {"textureFrames", Integer, [](const T& t) { return Json(t.TextureImage().FrameCount()); }, {}},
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
    // Each entry works on a reference of gradient plus key index rather than on the key itself, so
    // a write that moves a key can update where the reference points.
    return {
        {"time", Number, [](const R& r) { return JsonNumber(r.gradient->KeyAt(r.index)->Time()); },
         [](R& r, const Json& v) {
             // MoveKey's result is mapped back to an index and stored in the reference, so a later
             // color write through the same reference still reaches the key that was just moved.
             r.index = r.gradient->IndexOf(r.gradient->MoveKey(r.index, v.get<float>()));
         }},
        {"color", Colour, [](const R& r) { return Json(ColourText(r.gradient->KeyAt(r.index)->Color())); },
         [](R& r, const Json& v) {
             // The key's colour is set from three channels, so the value is first read as one
             // colour and then split with RedOf, GreenOf and BlueOf.
             const ColorRef colour = ColourOfValue(v);
             r.gradient->KeyAt(r.index)->SetColor(RedOf(colour), GreenOf(colour), BlueOf(colour));
         }},
    };
}

// Opacity keys use the same reference scheme as colour keys: a time write moves the key and
// updates the index, while a value write passes the float to SetValue with no clamping in this
// code.
std::vector<TField<SOpacityKeyRef>> MakeOpacityKeyFields() {
    using R = SOpacityKeyRef;
    return {
        {"time", Number, [](const R& r) { return JsonNumber(r.curve->KeyAt(r.index)->Time()); },
         [](R& r, const Json& v) { r.index = r.curve->IndexOf(r.curve->MoveKey(r.index, v.get<float>())); }},
        {"value", Number, [](const R& r) { return JsonNumber(r.curve->KeyAt(r.index)->Value()); },
         [](R& r, const Json& v) { r.curve->KeyAt(r.index)->SetValue(v.get<float>()); }},
    };
}

} // namespace

// Each table is a function-local static, so it is built on the first call only, the language
// initializes it once even with concurrent first callers, and the returned reference stays valid
// for the rest of the run.
const std::vector<TField<CEffectProject>>& ProjectFields() {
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

// The two key tables work on the reference records, not on the gradient or curve, so callers build
// an SColorKeyRef or SOpacityKeyRef for each key before applying these fields.
const std::vector<TField<SColorKeyRef>>& ColorKeyFields() {
    static const std::vector<TField<SColorKeyRef>> fields = MakeColorKeyFields();
    return fields;
}

const std::vector<TField<SOpacityKeyRef>>& OpacityKeyFields() {
    static const std::vector<TField<SOpacityKeyRef>> fields = MakeOpacityKeyFields();
    return fields;
}

void ChangePreset(CEffectProject& project, const std::string& name) {
    // The name is passed through FileNameOf before lookup; an id of zero or below means no preset
    // matched and is reported as a usage error that quotes the name as given.
    const int presetId = PresetIdOfName(FileNameOf(name));
    if (presetId <= 0)
        throw CUsageError("unknown preset \"" + name + "\"; vantorix-cli presets lists them");
    // The preset is set by the table's own name for the id, not by the text the user typed, and
    // the current effect is then reset to the first one, since the preset replaces the effect
    // list.
    project.SetPreset(PresetNameOf(presetId), true);
    project.SetCurrentEffect(0);
}
