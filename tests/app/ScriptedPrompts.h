#pragma once

#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

#include "app/UserPrompts.h"

// Answers the main window's questions and file choosers from a script, and records what was asked.
class CScriptedPrompts : public CUserPrompts {
public:
    std::deque<Answer> answers;      // Yes / No / Cancel questions, in order
    std::deque<bool> yesNoAnswers;   // Yes / No questions
    std::deque<QString> chosenPaths; // file choosers; an empty text cancels
    QStringList questions;
    QStringList errors;
    QStringList errorDetails;
    QStringList chooserStarts;
    std::function<void()> onChoose; // runs as a file chooser opens

    Answer AskYesNoCancel(const QString& question) override {
        questions << question;
        return Take(answers, Answer::Cancel);
    }
    bool AskYesNo(const QString& question) override {
        questions << question;
        return Take(yesNoAnswers, false);
    }
    void ShowError(const QString& message, const QString& details) override {
        errors << message;
        errorDetails << details;
    }
    QString ChooseProjectToOpen(const QString& start) override { return Choose(start); }
    QString ChooseProjectToSave(const QString& start) override { return Choose(start); }
    QString ChooseBackgroundFile(const QString& start) override { return Choose(start); }

private:
    QString Choose(const QString& start) {
        chooserStarts << start;
        if (onChoose) {
            onChoose();
        }
        return Take(chosenPaths, QString());
    }
    template <typename T> static T Take(std::deque<T>& queue, T fallback) {
        if (queue.empty()) {
            return fallback;
        }
        T value = queue.front();
        queue.pop_front();
        return value;
    }
};
