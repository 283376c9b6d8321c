#pragma once

#include <QString>
#include <QStringList>
#include <deque>

#include "app/PublishPrompts.h"

// Answers the Publish page's choosers from a script and records what was shown and opened.
class CScriptedPublishPrompts : public CPublishPrompts {
public:
    std::deque<QString> chosenPaths;      // file and folder choosers; an empty text cancels
    std::optional<SAviCodecChoice> codec; // the compressor chooser's answer
    bool closeCompletedDialog = true;     // "Close" (true) or Escape (false)
    int completedDialogs = 0;
    QStringList filters;
    QStringList chooserStarts;
    QStringList notices;
    QStringList errors;
    bool opens = true; // whether a program takes what is opened
    QStringList opened;
    QStringList webPages;

    QString ChooseOutputFile(const QString& filter, const QString& start) override {
        filters << filter;
        return Choose(start);
    }
    QString ChooseOutputFolder(const QString& start) override { return Choose(start); }
    std::optional<SAviCodecChoice> ChooseAviCodec(const SAviCodecChoice&) override { return codec; }
    bool ConfirmAfterPublishAction(const CSettingsStore&) override {
        ++completedDialogs;
        return closeCompletedDialog;
    }
    void ShowNotice(const QString& message) override { notices << message; }
    void ShowError(const QString& message) override { errors << message; }
    bool OpenLocalPath(const QString& path) override {
        opened << path;
        return opens;
    }
    bool OpenWebAddress(const QString& address) override {
        webPages << address;
        return true;
    }

private:
    QString Choose(const QString& start) {
        chooserStarts << start;
        if (chosenPaths.empty()) {
            return {};
        }
        QString path = chosenPaths.front();
        chosenPaths.pop_front();
        return path;
    }
};
