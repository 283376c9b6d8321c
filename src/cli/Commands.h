#pragma once

#include <string>
#include <vector>

class CEffectProject;
class CProjectEditor;

// Each command takes the words after its name and returns the exit status; it throws
// CUsageError or CCommandFailure (CommandLine.h) for the two kinds of error.
using CommandArguments = std::vector<std::string>;

int RunPresetsCommand(const CommandArguments& arguments);
int RunCodecsCommand(const CommandArguments& arguments);
int RunFormatsCommand(const CommandArguments& arguments);
int RunNewCommand(const CommandArguments& arguments);
int RunInfoCommand(const CommandArguments& arguments);
int RunSetCommand(const CommandArguments& arguments);
int RunImportCommand(const CommandArguments& arguments);
int RunSimulateCommand(const CommandArguments& arguments);
int RunRenderCommand(const CommandArguments& arguments);
int RunPublishCommand(const CommandArguments& arguments);

// Shared by the commands that change a project: the values stored other than asked, one a line
// on standard output; --fit, failing when there is no effect.
void PrintDifferences(const CProjectEditor& editor);
void FitOrFail(CEffectProject& project);
