#include "publish/OutputFormats.h"

#include "base/Paths.h"
#include "project/EffectProject.h"
#include "publish/AviCodecs.h"
#include "publish/AviFrameSink.h"
#include "publish/GifAnimationWriter.h"
#include "publish/ImageSequenceWriter.h"
#include "publish/MovieFileWriter.h"
#include "publish/MovieFormats.h"
#include "publish/VideoFrameSink.h"

#include <iterator>

namespace {

std::unique_ptr<CFrameSink> MakeAviSink(const CEffectProject& project) {
    CAviFrameSink::SSettings settings;
    settings.path = OutputFilePath(project, *FindOutputFormat(PublishFormat::Avi));
    settings.width = project.PublishWidth();
    settings.height = project.PublishHeight();
    settings.withAlpha = project.PublishIsTransparent();
    settings.frameCount = project.PublishFrameCount();
    settings.framesPerSecond = project.PublishFrameRate();
    const SAviSettings& avi = project.PublishSettings().Avi();
    settings.codec = avi.codec;
    settings.quality = avi.quality;
    settings.keyFrameRate = avi.keyFrameRate;
    settings.dataRate = avi.dataRate;
    return std::make_unique<CAviFrameSink>(settings);
}

std::unique_ptr<CFrameSink> MakeImageSink(const CEffectProject& project) {
    CImageSequenceWriter::SSettings settings;
    settings.folder = project.PublishSettings().OutputFolder();
    settings.name = project.PublishSettings().MovieName();
    const SImageSettings& image = project.PublishSettings().Image();
    settings.format = image.imageFormat;
    settings.jpegQuality = image.quality;
    settings.alphaSeparately = image.saveAlphaSeparately;
    settings.premultipliedAlpha =
        project.PublishIsTransparent() && project.PublishSettings().Alpha() == AlphaMode::Premultiplied;
    return std::make_unique<CImageSequenceWriter>(settings);
}

std::unique_ptr<CFrameSink> MakeVideoSink(const CEffectProject& project, PublishFormat format) {
    const bool flv = format == PublishFormat::Flv;
    const SVideoSettings& video = project.PublishSettings().Video(format);
    CVideoFrameSink::SSettings settings;
    settings.path = OutputFilePath(project, *FindOutputFormat(format));
    settings.flv = flv;
    settings.framesPerSecond = project.PublishFrameRate();
    settings.frameCount = project.PublishFrameCount();
    settings.width = project.PublishWidth();
    settings.height = project.PublishHeight();
    settings.quantiser = QualityQuantizer(video.quality);
    settings.bitRate = QualityBitRate(video.quality);
    settings.codec = static_cast<int>(project.PublishSettings().GetVideoCodec());
    settings.createHtml = video.createHtml;
    settings.htmlColor = project.PublishSettings().FlatColor();
    return std::make_unique<CVideoFrameSink>(settings);
}

std::unique_ptr<CFrameSink> MakeSwfSink(const CEffectProject& project) {
    return MakeVideoSink(project, PublishFormat::Swf);
}

std::unique_ptr<CFrameSink> MakeFlvSink(const CEffectProject& project) {
    return MakeVideoSink(project, PublishFormat::Flv);
}

std::unique_ptr<CFrameSink> MakeGifSink(const CEffectProject& project) {
    return std::make_unique<CGifAnimationWriter>(CGifAnimationWriter::SSettings{
        OutputFilePath(project, *FindOutputFormat(PublishFormat::GifAnimation)), project.PublishWidth(),
        project.PublishHeight(), project.PublishFrameRate(), project.PublishSettings().Gif().colorBits,
        project.PublishIsTransparent()});
}

std::unique_ptr<CFrameSink> MakeMovieSink(const CEffectProject& project) {
    const PublishFormat format = project.PublishSettings().ChosenFormat();
    const SVideoSettings& movie = project.PublishSettings().Video(format);
    return std::make_unique<CMovieFileWriter>(CMovieFileWriter::SSettings{
        OutputFilePath(project, *FindOutputFormat(format)), FindMovieFormat(format), project.PublishWidth(),
        project.PublishHeight(), project.PublishFrameRate(), movie.quality, project.PublishIsTransparent(),
        movie.createHtml, project.PublishSettings().FlatColor()});
}

// In the order of PublishFormat, as OutputFormats().
const SFormatWriter kWriters[] = {
    {PublishFormat::Avi, kMaxAviDimension, MakeAviSink},
    {PublishFormat::Swf, CVideoStreamWriter::kLargestSwfSide, MakeSwfSink},
    {PublishFormat::Flv, CVideoStreamWriter::kLargestSorensonSide, MakeFlvSink},
    {PublishFormat::ImageFiles, 0, MakeImageSink},
    {PublishFormat::GifAnimation, CGifAnimationWriter::kMaxDimension, MakeGifSink},
    {PublishFormat::WebM, MovieFormats::WebM.maxDimension, MakeMovieSink},
    {PublishFormat::Mp4, MovieFormats::Mp4.maxDimension, MakeMovieSink},
    {PublishFormat::Mov, MovieFormats::Mov.maxDimension, MakeMovieSink},
};
static_assert(std::size(kWriters) == kOutputFormatCount);

} // namespace

std::span<const SFormatWriter> FormatWriters() {
    return kWriters;
}

const SFormatWriter* FindFormatWriter(PublishFormat format) {
    const auto index = static_cast<std::size_t>(format);
    return index < std::size(kWriters) ? &kWriters[index] : nullptr;
}

std::string OutputFilePath(const CEffectProject& project, const SOutputFormat& format) {
    return WithoutExtension(project.PublishSettings().OutputPath()) + format.extension;
}
