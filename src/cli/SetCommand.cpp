/*
 * Runs `set`: applies KEY=VALUE assignments and, with --fit, fits the first effect to the stage,
 * prints what changed and saves the project. All assignments are parsed before the project is
 * locked or loaded, so a malformed word leaves the file untouched. The file lock is taken before
 * loading and held until the function returns, so it covers the save. PrintDifferences and
 * FitOrFail lie outside the anonymous namespace and can be called from other files.
 */
#include "cli/CliProject.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/KeyPath.h"
#include "cli/ProjectEditor.h"
#include "project/EffectFit.h"

#include <cstdio>
#include <utility>

namespace {

struct SAssignment {
    CKeyPath key;
    std::string value;
};

// Every KEY=VALUE is checked before the project is opened, so that a misspelt key changes nothing.
std::vector<SAssignment> ParseAssignments(const std::vector<std::string>& words) {
    std::vector<SAssignment> assignments;
    for (const std::string& word : words) {
        const std::size_t equals = word.find('=');
        // A word without '=' or starting with '=' has no key; only the first '=' splits, so the
        // value may itself contain '=' or be empty, as in "name=".
        if (equals == std::string::npos || equals == 0) {
            throw CUsageError("expected KEY=VALUE, not \"" + word + "\"");
        }
        assignments.push_back({CKeyPath(word.substr(0, equals)), word.substr(equals + 1)});
    }
    return assignments;
}

} // namespace

void PrintDifferences(const CProjectEditor& editor) {
    for (const std::string& line : editor.Differences()) {
        std::printf("%s\n", line.c_str());
    }
}

void FitOrFail(CEffectProject& project) {
    if (!FitFirstEffectToStage(project)) {
        throw CCommandFailure("--fit: the project has no effect to fit");
    }
}

int RunSetCommand(const CommandArguments& arguments) {
    const CCommandLine line(arguments, {}, {"--fit"});
    const std::vector<std::string>& words = line.Positional();
    if (words.empty()) {
        throw CUsageError("expected a project path");
    }
    const std::vector<SAssignment> assignments =
        ParseAssignments(std::vector<std::string>(words.begin() + 1, words.end()));
    if (assignments.empty() && !line.Has("--fit")) {
        throw CUsageError("expected KEY=VALUE or --fit after the project path");
    }
    CFileLock lock;
    LockProjectOrFail(lock, words.front());
    CEffectProject project;
    LoadProjectOrFail(project, words.front());
    CProjectEditor editor(project);
    for (const SAssignment& assignment : assignments) {
        editor.Assign(assignment.key, assignment.value);
    }
    // After the assignments, which may give the effect another picture.
    if (line.Has("--fit")) {
        FitOrFail(project);
    }
    // The differences print before saving, so they appear even when the save then fails.
    PrintDifferences(editor);
    SaveProjectOrFail(project, words.front());
    return 0;
}
