#pragma once

#include <string>

class CEffectProject;

// The check the Publish command makes before a run: a Looping movie shorter than its particles'
// lives is refused; an Ending or Intro Ending movie that is too short is allowed after a question.
struct SDurationCheck {
    enum Verdict { Proceed, Refuse, Ask };
    Verdict verdict = Proceed;
    std::string message;  // the text of the refusal or of the question
    float seconds = 0.0f; // the duration the message recommends
    int frames = 0;
};

SDurationCheck CheckPublishDuration(const CEffectProject& project);
