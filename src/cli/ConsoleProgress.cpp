#include "cli/ConsoleProgress.h"

#include <cstdio>
#include <unistd.h>

namespace {

volatile std::sig_atomic_t interrupted = 0;

void OnInterrupt(int) {
    interrupted = 1;
}

constexpr int kBarWidth = 30;
constexpr int kProgressRange = 10000;

} // namespace

CConsoleProgress::CConsoleProgress() : terminal_(isatty(STDERR_FILENO) != 0) {
    interrupted = 0;
    struct sigaction action {};
    action.sa_handler = OnInterrupt;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, &previousInterrupt_);
}

CConsoleProgress::~CConsoleProgress() {
    Done();
    sigaction(SIGINT, &previousInterrupt_, nullptr);
}

void CConsoleProgress::Progress(int position, const std::string& caption) {
    if (!terminal_) {
        if (caption != lastCaption_ || caption.rfind("Exporting", 0) == 0) {
            std::fprintf(stderr, "%s\n", caption.c_str());
        }
        lastCaption_ = caption;
        return;
    }
    const int filled = position * kBarWidth / kProgressRange;
    std::fprintf(stderr, "\r[%.*s%*s] %3d%% %-40s", filled, "##############################",
                 kBarWidth - filled, "", position / 100, caption.c_str());
    std::fflush(stderr);
    barShown_ = true;
}

bool CConsoleProgress::CancelRequested() {
    return interrupted != 0;
}

void CConsoleProgress::Done() {
    if (barShown_) {
        std::fputc('\n', stderr);
    }
    barShown_ = false;
}
