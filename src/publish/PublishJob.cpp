#include "publish/PublishJob.h"

#include "project/EffectProject.h"
#include "project/Paths.h"
#include "publish/AviFrameSink.h"
#include "publish/FrameWriterThread.h"
#include "publish/GifAnimationWriter.h"
#include "publish/ImageSequenceWriter.h"
#include "publish/PublishFrameSource.h"
#include "publish/PublishObserver.h"
#include "publish/VideoFrameSink.h"

#include <cstdio>

namespace {

constexpr int ProgressRange = 10000;

std::string ExportCaption(int index, int count) {
    char text[64];
    std::snprintf(text, sizeof text, "Exporting frame %d/%d...", index, count);
    return text;
}

std::unique_ptr<CFrameSink> MakeAviSink(const CEffectProject& project) {
    CAviFrameSink::SSettings settings;
    settings.path = CPublishJob::OutputFilePath(project, PublishFormat::Avi);
    settings.width = project.PublishWidth();
    settings.height = project.PublishHeight();
    settings.withAlpha = project.PublishIsTransparent();
    settings.frameCount = project.PublishFrameCount();
    settings.framesPerSecond = project.PublishFrameRate();
    settings.codec = project.AviCodec();
    settings.quality = project.AviQuality();
    settings.keyFrameRate = project.AviKeyFrameRate();
    settings.dataRate = project.AviDataRate();
    return std::make_unique<CAviFrameSink>(settings);
}

std::unique_ptr<CFrameSink> MakeImageSink(const CEffectProject& project) {
    CImageSequenceWriter::SSettings settings;
    settings.folder = project.OutputFolder();
    settings.name = project.MovieName();
    settings.format = static_cast<int>(project.GetImageFormat());
    settings.jpegQuality = project.JpegQuality();
    settings.alphaSeparately = project.SaveAlphaSeparately();
    return std::make_unique<CImageSequenceWriter>(settings);
}

std::unique_ptr<CFrameSink> MakeVideoSink(const CEffectProject& project, bool flv) {
    const int quality = flv ? project.FlvQuality() : project.SwfQuality();
    CVideoFrameSink::SSettings settings;
    settings.path = CPublishJob::OutputFilePath(project, flv ? PublishFormat::Flv : PublishFormat::Swf);
    settings.flv = flv;
    settings.framesPerSecond = project.PublishFrameRate();
    settings.frameCount = project.PublishFrameCount();
    settings.width = project.PublishWidth();
    settings.height = project.PublishHeight();
    settings.quantiser = CEffectProject::QualityQuantizer(quality);
    settings.bitRate = CEffectProject::QualityBitRate(quality);
    settings.codec = static_cast<int>(project.GetVideoCodec());
    settings.createHtml = project.SwfCreateHtml();
    settings.htmlColour = project.PublishFlatColor();
    return std::make_unique<CVideoFrameSink>(settings);
}

std::unique_ptr<CFrameSink> MakeGifSink(const CEffectProject& project) {
    return std::make_unique<CGifAnimationWriter>(CGifAnimationWriter::SSettings{
        CPublishJob::OutputFilePath(project, PublishFormat::GifAnimation), project.PublishWidth(),
        project.PublishHeight(), project.PublishFrameRate(), project.GifColorBits(),
        project.PublishIsTransparent()});
}

} // namespace

CPublishJob::CPublishJob(CEffectProject& project, CPublishFrameSource& source)
    : project_(project), source_(source) {
}

std::string CPublishJob::OutputFilePath(const CEffectProject& project, PublishFormat format) {
    const char* extension = format == PublishFormat::Swf            ? ".swf"
                            : format == PublishFormat::Flv          ? ".flv"
                            : format == PublishFormat::GifAnimation ? ".gif"
                                                                    : ".avi";
    return WithoutExtension(project.OutputPath()) + extension;
}

std::unique_ptr<CFrameSink> CPublishJob::MakeSink(const CEffectProject& project, std::string& error) {
    switch (project.GetPublishFormat()) {
    case PublishFormat::Avi:
        return MakeAviSink(project);
    case PublishFormat::ImageFiles:
        return MakeImageSink(project);
    case PublishFormat::Swf:
        return MakeVideoSink(project, false);
    case PublishFormat::Flv:
        return MakeVideoSink(project, true);
    case PublishFormat::GifAnimation:
        return MakeGifSink(project);
    }
    error = "Unknown publish format " + std::to_string(static_cast<int>(project.GetPublishFormat()));
    return nullptr;
}

CPublishJob::EOutcome CPublishJob::Run(CPublishObserver& observer) {
    error_.clear();
    std::unique_ptr<CFrameSink> sink = MakeSink(project_, error_);
    if (!sink)
        return End(Failed);
    if (!sink->Open())
        return Fail(sink->ErrorText());
    const bool started = source_.Start([&observer](float fraction) {
        observer.Progress(static_cast<int>(fraction * ProgressRange), "Pre-building effect loop...");
        return !observer.CancelRequested();
    });
    if (!started)
        return observer.CancelRequested() ? End(Cancelled) : Fail(source_.ErrorText());
    const EOutcome outcome = RenderAll(*sink, observer);
    if (outcome != Completed)
        return End(outcome);
    if (!sink->Finish())
        return Fail(sink->ErrorText());
    return End(Completed);
}

CPublishJob::EOutcome CPublishJob::RenderAll(CFrameSink& sink, CPublishObserver& observer) {
    const int count = project_.PublishFrameCount();
    CFrameWriterThread writer(sink);
    for (int index = 0; index < count; ++index) {
        if (observer.CancelRequested())
            return Cancelled;
        CRgbImage frame;
        if (!source_.RenderFrame(index, frame)) {
            error_ = source_.ErrorText();
            return Failed;
        }
        if (!writer.Push(index, std::move(frame))) {
            error_ = sink.ErrorText();
            return Failed;
        }
        observer.Progress(static_cast<int>(static_cast<long long>(index) * ProgressRange / count),
                          ExportCaption(index, count));
    }
    if (!writer.Flush()) {
        error_ = sink.ErrorText();
        return Failed;
    }
    return Completed;
}

CPublishJob::EOutcome CPublishJob::Fail(const std::string& error) {
    error_ = error;
    return End(Failed);
}

CPublishJob::EOutcome CPublishJob::End(EOutcome outcome) {
    project_.ClearEffectCaches();
    return outcome;
}
