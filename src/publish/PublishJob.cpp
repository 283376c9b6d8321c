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
    return entry ? ::OutputFilePath(project, *entry) : WithoutExtension(project.OutputPath());
}

std::string CPublishJob::CancelledText(const CEffectProject& project) {
    if (project.GetPublishFormat() == PublishFormat::ImageFiles) {
        return "Publishing was cancelled; the pictures written so far remain in " + project.OutputFolder();
    }
    return "Publishing was cancelled; " + OutputFilePath(project, project.GetPublishFormat()) +
           " was left as it was";
}

std::unique_ptr<CFrameSink> CPublishJob::MakeSink(const CEffectProject& project, std::string& error) {
    if (const SFormatWriter* writer = FindFormatWriter(project.GetPublishFormat())) {
        return writer->makeSink(project);
    }
    error = "Unknown publish format " + std::to_string(static_cast<int>(project.GetPublishFormat()));
    return nullptr;
}

void CPublishJob::LimitFrames(int first, int last) {
    first_ = first;
    last_ = last;
}

CPublishJob::Outcome CPublishJob::Run(CPublishObserver& observer) {
    error_.clear();
    std::unique_ptr<CFrameSink> sink = MakeSink(project_, error_);
    if (!sink) {
        return End(Failed);
    }
    if (!sink->Open()) {
        return Fail(sink->ErrorText());
    }
    const bool started = source_.Start([&observer](float fraction) {
        observer.Progress(static_cast<int>(fraction * kProgressRange), "Pre-building effect loop...");
        return !observer.CancelRequested();
    });
    if (!started) {
        return observer.CancelRequested() ? End(Cancelled) : Fail(source_.ErrorText());
    }
    const Outcome outcome = RenderAll(*sink, observer);
    if (outcome != Completed) {
        return End(outcome);
    }
    if (!sink->Finish()) {
        return Fail(sink->ErrorText());
    }
    return End(Completed);
}

CPublishJob::Outcome CPublishJob::SkipToFirst(CPublishObserver& observer) {
    const std::string caption = "Simulating the frames before frame " + std::to_string(first_) + "...";
    for (int index = 0; index < first_; ++index) {
        if (observer.CancelRequested()) {
            return Cancelled;
        }
        if (!source_.SkipFrame(index)) {
            error_ = source_.ErrorText();
            return Failed;
        }
        observer.Progress(static_cast<int>(static_cast<long long>(index) * kProgressRange / first_), caption);
    }
    return Completed;
}

CPublishJob::Outcome CPublishJob::RenderAll(CFrameSink& sink, CPublishObserver& observer) {
    const int count = project_.PublishFrameCount();
    const int last = last_ < 0 ? count - 1 : std::min(last_, count - 1);
    const Outcome skipped = SkipToFirst(observer);
    if (skipped != Completed) {
        return skipped;
    }
    CFrameWriterThread writer(sink);
    for (int index = first_; index <= last; ++index) {
        if (observer.CancelRequested()) {
            return Cancelled;
        }
        CRgbImage frame = writer.TakeWrittenFrame();
        if (!source_.RenderFrame(index, frame)) {
            error_ = source_.ErrorText();
            return Failed;
        }
        if (!writer.Push(index, std::move(frame))) {
            error_ = sink.ErrorText();
            return Failed;
        }
        observer.Progress(static_cast<int>(static_cast<long long>(index) * kProgressRange / count),
                          ExportCaption(index, count));
    }
    if (!writer.Flush()) {
        error_ = sink.ErrorText();
        return Failed;
    }
    return Completed;
}

CPublishJob::Outcome CPublishJob::Fail(const std::string& error) {
    error_ = error;
    return End(Failed);
}

CPublishJob::Outcome CPublishJob::End(Outcome outcome) {
    project_.ClearEffectCaches();
    return outcome;
}
