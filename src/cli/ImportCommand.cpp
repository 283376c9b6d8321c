#include "cli/CliProject.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/JsonText.h"
#include "cli/ProjectEditor.h"

int RunImportCommand(const CommandArguments& arguments) {
    const CCommandLine line(arguments, {}, {"--force"});
    if (line.Positional().size() != 2) {
        throw CUsageError("expected an output project path and a JSON file");
    }
    const std::string& outPath = line.Positional()[0];
    const std::string& jsonPath = line.Positional()[1];
    RefuseExistingProject(outPath, line);
    Json document;
    if (const SIoResult read = CJsonText::ParseFile(jsonPath, document); !read) {
        throw CCommandFailure(read.message);
    }
    if (!document.is_object()) {
        throw CCommandFailure("the JSON file " + jsonPath + " does not hold an object, as info prints one");
    }
    CEffectProject project;
    StartNewProject(project);
    CProjectEditor editor(project);
    try {
        editor.Import(document);
    } catch (const CUsageError& usage) {
        throw CUsageError(jsonPath + ": " + usage.what());
    } catch (const CCommandFailure& failure) {
        throw CCommandFailure(jsonPath + ": " + failure.what());
    }
    PrintDifferences(editor);
    SaveNewProjectOrFail(project, outPath, line);
    return 0;
}
