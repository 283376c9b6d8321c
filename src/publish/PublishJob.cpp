#include "publish/PublishJob.h"

#include "base/Paths.h"
#include "project/EffectProject.h"
#include "publish/FrameWriterThread.h"
#include "publish/OutputFormats.h"
#include "publish/PublishFrameSource.h"
#include "publish/PublishObserver.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kProgressRange = 10000;

std::string ExportCaption(int index, int count) {
    char text[64];
    std::snprintf(text, sizeof text, "Exporting frame %d/%d...", index, count);
    return text;
}

} // namespace

CPublishJob::CPublishJob(CEffectProject& project, CPublishFrameSource& source)
    : project_(project), source_(source) {
}

std::string CPublishJob::OutputFilePath(const CEffectProject& project, PublishFormat format) {
    const SOutputFormat* entry = FindOutputFormat(format);
    return entry ? ::OutputFilePath(project, *entry)
                 : WithoutExtension(project.PublishSettings().OutputPath());
}

std::string CPublishJob::CancelledText(const CEffectProject& project) {
    if (project.PublishSettings().ChosenFormat() == PublishFormat::ImageFiles) {
        return "Publishing was cancelled; the pictures written so far remain in " +
               project.PublishSettings().OutputFolder();
    }
    return "Publishing was cancelled; " + OutputFilePath(project, project.PublishSettings().ChosenFormat()) +
           " was left as it was";
}

std::unique_ptr<CFrameSink> CPublishJob::MakeSink(const CEffectProject& project) {
    const SFormatWriter* writer = FindFormatWriter(project.PublishSettings().ChosenFormat());
    return writer ? writer->makeSink(project) : nullptr;
}

void CPublishJob::LimitFrames(int first, int last) {
    first_ = first;
    last_ = last;
}

CPublishJob::SResult CPublishJob::Run(CPublishObserver& observer) {
    std::unique_ptr<CFrameSink> sink = MakeSink(project_);
    if (!sink) {
        return End(SResult::Failing(SIoResult::Failure(
            "Unknown publish format " + std::to_string(static_cast<int>(project_.PublishSettings().ChosenFormat())))));
    }
    if (SIoResult opened = sink->Open(); !opened) {
        return End(SResult::Failing(std::move(opened)));
    }
    SIoResult started = source_.Start([&observer](float fraction) {
        observer.Progress(static_cast<int>(fraction * kProgressRange), "Pre-building effect loop...");
        return !observer.CancelRequested();
    });
    if (!started) {
        return End(observer.CancelRequested() ? SResult::Ended(Cancelled)
                                              : SResult::Failing(std::move(started)));
    }
    const SResult rendered = RenderAll(*sink, observer);
    if (rendered.outcome != Completed) {
        return End(rendered);
    }
    if (SIoResult finished = sink->Finish(); !finished) {
        return End(SResult::Failing(std::move(finished)));
    }
    return End(SResult::Ended(Completed));
}

CPublishJob::SResult CPublishJob::SkipToFirst(CPublishObserver& observer) {
    const std::string caption = "Simulating the frames before frame " + std::to_string(first_) + "...";
    for (int index = 0; index < first_; ++index) {
        if (observer.CancelRequested()) {
            return SResult::Ended(Cancelled);
        }
        if (SIoResult skipped = source_.SkipFrame(index); !skipped) {
            return SResult::Failing(std::move(skipped));
        }
        observer.Progress(static_cast<int>(static_cast<long long>(index) * kProgressRange / first_), caption);
    }
    return SResult::Ended(Completed);
}

CPublishJob::SResult CPublishJob::RenderAll(CFrameSink& sink, CPublishObserver& observer) {
    const int count = project_.PublishFrameCount();
    const int last = last_ < 0 ? count - 1 : std::min(last_, count - 1);
    const SResult skipped = SkipToFirst(observer);
    if (skipped.outcome != Completed) {
        return skipped;
    }
    CFrameWriterThread writer(sink);
    for (int index = first_; index <= last; ++index) {
        if (observer.CancelRequested()) {
            return SResult::Ended(Cancelled);
        }
        CRgbImage frame = writer.TakeWrittenFrame();
        if (SIoResult rendered = source_.RenderFrame(index, frame); !rendered) {
            return SResult::Failing(std::move(rendered));
        }
        if (SIoResult queued = writer.Push(index, std::move(frame)); !queued) {
            return SResult::Failing(std::move(queued));
        }
        observer.Progress(static_cast<int>(static_cast<long long>(index) * kProgressRange / count),
                          ExportCaption(index, count));
    }
    if (SIoResult flushed = writer.Flush(); !flushed) {
        return SResult::Failing(std::move(flushed));
    }
    return SResult::Ended(Completed);
}

CPublishJob::SResult CPublishJob::End(SResult result) {
    project_.ClearEffectCaches();
    return result;
}
