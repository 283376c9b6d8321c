#pragma once

#include "publish/PublishObserver.h"

#include <csignal>
#include <string>

// Shows a publish run's progress on standard error: a bar redrawn in place on a terminal, plain
// lines otherwise. An interrupt (Ctrl+C) cancels the run between frames instead of killing it, so
// a movie's earlier file stays as it was and a sequence keeps only whole pictures.
class CConsoleProgress : public CPublishObserver {
public:
    CConsoleProgress();
    ~CConsoleProgress() override;

    void Progress(int position, const std::string& caption) override;
    bool CancelRequested() override;
    // Ends the bar's line.
    void Done();

private:
    bool terminal_;
    bool barShown_ = false;
    std::string lastCaption_;
    struct sigaction previousInterrupt_ {};
};
