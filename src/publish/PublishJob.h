#pragma once

#include "project/ProjectTypes.h"
#include "publish/FrameSink.h"

#include <memory>
#include <string>
#include <utility>

class CEffectProject;
class CPublishFrameSource;
class CPublishObserver;

// One publish run: opens the writer of the project's publish format, lets the frame source
// prepare (the loop pre-build shows "Pre-building effect loop..."), renders frames 0..N − 1 once
// each in order while the writer encodes the previous one, finishes the file(s), and discards the
// effects' cached births at the end, however the run ends. The GUI's progress dialog and the
// command-line tool drive the same run. A run may be limited to frames first..last: the frames
// before first are simulated without being drawn, so each frame written is the same as in a
// whole run, and parts published apart (even in separate processes) add up to the whole.
class CPublishJob {
public:
    enum Outcome { Completed, Cancelled, Failed };

    // How a run ended; a failed run's failure names the file and the cause.
    struct SResult {
        Outcome outcome = Completed;
        SIoResult failure;

        static SResult Ended(Outcome outcome) { return {outcome, {}}; }
        static SResult Failing(SIoResult failure) { return {Failed, std::move(failure)}; }
    };

    CPublishJob(CEffectProject& project, CPublishFrameSource& source);

    // Writes only frames first..last (0 <= first <= last < the frame count), under their own
    // numbers. Meant for formats of one file a frame: another writer would get a partial file.
    void LimitFrames(int first, int last);
    SResult Run(CPublishObserver& observer);

    // The output file of a format that writes one file: the output path with the extension of its
    // entry in OutputFormats().
    static std::string OutputFilePath(const CEffectProject& project, PublishFormat format);
    // What a cancelled run leaves: a movie's file as it was before the run, or a sequence's pictures
    // written so far (each whole). Shown by the program and the command line alike.
    static std::string CancelledText(const CEffectProject& project);
    // The writer of the project's publish format, or null for a format without one.
    static std::unique_ptr<CFrameSink> MakeSink(const CEffectProject& project);

private:
    SResult RenderAll(CFrameSink& sink, CPublishObserver& observer);
    SResult SkipToFirst(CPublishObserver& observer);
    SResult End(SResult result);

    CEffectProject& project_;
    CPublishFrameSource& source_;
    int first_ = 0;
    int last_ = -1; // below 0: to the project's last frame
};
