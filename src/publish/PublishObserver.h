#pragma once

#include <string>

// What a publish run tells its owner while it works, and how the owner stops it.
class CPublishObserver {
public:
    virtual ~CPublishObserver() = default;
    // position 0..10000 with the caption shown over the progress bar.
    virtual void Progress(int position, const std::string& caption) = 0;
    // Asked before every frame and during the pre-build; true cancels the run (the GUI asks the
    // user first).
    virtual bool CancelRequested() = 0;
};
