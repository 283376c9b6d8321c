#include "cli/ProjectJson.h"

#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"
#include "engine/PresetFactory.h"
#include "project/EffectProject.h"
#include "publish/AviCodecs.h"
#include "publish/HtmlPage.h"

#include <charconv>
#include <string>

using Json = nlohmann::ordered_json;

namespace {

// A float printed with the fewest digits that give it back (12.3 rather than 12.300000190734863).
double Number(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::stod(std::string(text, result.ptr));
}

// The size fields of one publish format under their field names (aviWidth, swfKeepAspect, ...).
void AddSizeFields(Json& json, const std::string& format, const SPublishSize& size) {
    json[format + "UseProjectSize"] = size.useProjectSize;
    json[format + "KeepAspect"] = size.keepAspect;
    json[format + "Width"] = size.width;
    json[format + "Height"] = size.height;
    json[format + "FrameRate"] = Number(size.frameRate);
}

Json GradientJson(const CColorGradient& gradient) {
    Json keys = Json::array();
    for (int i = 0; i < gradient.KeyCount(); ++i) {
        const CColorKey* key = gradient.KeyAt(i);
        keys.push_back({{"time", Number(key->Time())}, {"color", ColourText(key->Color())}});
    }
    return keys;
}

Json OpacityJson(const CLifeCurve& curve) {
    Json keys = Json::array();
    for (int i = 0; i < curve.KeyCount(); ++i)
        keys.push_back(
            {{"time", Number(curve.KeyAt(i)->Time())}, {"value", Number(curve.KeyAt(i)->Value())}});
    return keys;
}

Json ParticleTypeJson(const CParticleType& type) {
    return Json{{"name", type.Name()},
                {"enabled", type.Enabled()},
                {"texturePath", type.TexturePath()},
                {"textureLoaded", !type.TextureImage().IsEmpty()},
                {"textureFrames", type.TextureImage().FrameCount()},
                {"repeat", type.Repeat()},
                {"additive", type.Additive()},
                {"pivotX", type.PivotX()},
                {"pivotY", type.PivotY()},
                {"animMode", type.AnimMode()},
                {"startFrame", type.StartFrame()},
                {"intervalInSeconds", type.IntervalInSeconds()},
                {"colorMode", type.ColorMode()},
                {"rotationMode", type.RotationMode()},
                {"uniformSize", type.UniformSize()},
                {"ignoreAcceleration", type.IgnoreAcceleration()},
                {"maxLife", Number(type.MaxLife())},
                {"colorGradient", GradientJson(type.ColorGradient())},
                {"opacityCurve", OpacityJson(type.OpacityCurve())}};
}

Json EffectJson(const CParticleEffect& effect) {
    Json types = Json::array();
    for (int i = 0; i < effect.ChildCount(); ++i)
        if (const CParticleType* type = effect.ParticleTypeAt(i))
            types.push_back(ParticleTypeJson(*type));
    return Json{{"presetId", effect.PresetId()},
                {"presetName", PresetNameOf(effect.PresetId())},
                {"enabled", effect.Enabled()},
                {"density", Number(effect.Density())},
                {"speed", Number(effect.Speed())},
                {"size", Number(effect.Size())},
                {"life", Number(effect.Life())},
                {"param1", Number(effect.Param1())},
                {"param1Label", effect.Param1Label()},
                {"param1Visible", effect.Param1Visible()},
                {"param2", Number(effect.Param2())},
                {"param2Label", effect.Param2Label()},
                {"param2Visible", effect.Param2Visible()},
                {"showSpeed", effect.ShowSpeed()},
                {"startTime", Number(effect.StartTime())},
                {"duration", Number(effect.Duration())},
                {"offsetX", Number(effect.OffsetX())},
                {"offsetY", Number(effect.OffsetY())},
                {"scaleX", Number(effect.ScaleX())},
                {"scaleY", Number(effect.ScaleY())},
                {"keepAspect", effect.KeepAspect()},
                {"areaKind", effect.AreaKind()},
                {"useBackground", effect.UseBackground()},
                {"maskImagePath", effect.MaskImagePath()},
                {"maskWidth", effect.MaskWidth()},
                {"maskHeight", effect.MaskHeight()},
                {"maskFrameCount", effect.MaskFrameCount()},
                {"maskFrameDelay", Number(effect.MaskFrameDelay())},
                {"keyColor", ColourText(effect.KeyColor())},
                {"tolerance", effect.Tolerance()},
                {"invertMask", effect.InvertMask()},
                {"rowRunStarts", effect.RowRunStarts()},
                {"rowRunEnds", effect.RowRunEnds()},
                {"columnRunStarts", effect.ColumnRunStarts()},
                {"columnRunEnds", effect.ColumnRunEnds()},
                {"allEdges", effect.AllEdges()},
                {"fillArea", effect.FillArea()},
                {"maxLife", Number(effect.MaxLife())},
                {"particleTypes", types}};
}

Json EffectsJson(const CEffectProject& project) {
    Json effects = Json::array();
    for (int i = 0; i < project.EffectCount(); ++i) {
        if (const auto* effect = dynamic_cast<const CParticleEffect*>(project.EffectAt(i)))
            effects.push_back(EffectJson(*effect));
        else if (const auto* type = dynamic_cast<const CParticleType*>(project.EffectAt(i)))
            effects.push_back({{"particleType", ParticleTypeJson(*type)}});
    }
    return effects;
}

Json PublishJson(const CEffectProject& project) {
    Json json{{"publishFormat", static_cast<int>(project.GetPublishFormat())},
              {"publishWidth", project.PublishWidth()},
              {"publishHeight", project.PublishHeight()},
              {"publishFrameCount", project.PublishFrameCount()},
              {"publishIsTransparent", project.PublishIsTransparent()}};
    AddSizeFields(json, "avi", project.AviSize());
    json.update(Json{{"aviCodec", FourccText(project.AviCodec())},
                     {"aviQuality", project.AviQuality()},
                     {"aviKeyFrameRate", project.AviKeyFrameRate()},
                     {"aviDataRate", project.AviDataRate()},
                     {"aviBackground", static_cast<int>(project.AviBackground())}});
    AddSizeFields(json, "swf", project.SwfSize());
    json.update(Json{{"swfQuality", project.SwfQuality()},
                     {"swfCreateHtml", project.SwfCreateHtml()},
                     {"swfBackground", static_cast<int>(project.SwfBackground())}});
    AddSizeFields(json, "flv", project.FlvSize());
    json.update(Json{{"flvQuality", project.FlvQuality()},
                     {"flvBackground", static_cast<int>(project.FlvBackground())},
                     {"videoCodec", static_cast<int>(project.GetVideoCodec())}});
    AddSizeFields(json, "image", project.ImageSize());
    json.update(Json{{"imageFormat", static_cast<int>(project.GetImageFormat())},
                     {"jpegQuality", project.JpegQuality()},
                     {"imageBackground", static_cast<int>(project.ImageBackground())},
                     {"saveAlphaSeparately", project.SaveAlphaSeparately()}});
    AddSizeFields(json, "gif", project.GifSize());
    json.update(Json{{"gifColorBits", project.GifColorBits()},
                     {"gifBackground", static_cast<int>(project.GifBackground())},
                     {"publishFlatColor", ColourText(project.PublishFlatColor())},
                     {"movieName", project.MovieName()},
                     {"outputFolder", project.OutputFolder()},
                     {"outputPath", project.OutputPath()}});
    return json;
}

} // namespace

Json ProjectToJson(const CEffectProject& project) {
    Json json{{"path", project.GetPath()},
              {"stageWidth", project.StageWidth()},
              {"stageHeight", project.StageHeight()},
              {"frameRate", Number(project.FrameRate())},
              {"durationFrames", project.DurationFrames()},
              {"durationSeconds", Number(project.DurationSeconds())},
              {"effectMode", static_cast<int>(project.GetEffectMode())},
              {"loopFlag", project.LoopFlag()},
              {"randomSeed", project.RandomSeed()},
              {"presetName", project.PresetName()},
              {"currentEffectIndex", project.IndexOf(project.CurrentEffect())},
              {"maxLifeFrames", project.MaxLifeFrames()},
              {"introEndingEndFrame", project.IntroEndingEndFrame()},
              {"useBackgroundImage", project.UsesBackgroundImage()},
              {"backgroundPath", project.BackgroundPath()},
              {"backgroundWidth", project.BackgroundWidth()},
              {"backgroundHeight", project.BackgroundHeight()},
              {"backgroundFrameRate", Number(project.BackgroundFrameRate())},
              {"backgroundFrameCount", project.BackgroundFrameCount()},
              {"backgroundLoadCount", project.BackgroundLoadCount()},
              {"backgroundStamp", project.BackgroundStamp()},
              {"flatBackgroundColor", ColourText(project.FlatBackgroundColor())},
              {"transparencyMode", static_cast<int>(project.GetTransparencyMode())},
              {"transparentColor", ColourText(project.TransparentColor())},
              {"transparencyTolerance", Number(project.TransparencyTolerance())}};
    json.update(PublishJson(project));
    json["effects"] = EffectsJson(project);
    return json;
}
