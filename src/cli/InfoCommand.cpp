#include "cli/CliProject.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ProjectJson.h"

#include <cstdio>

int RunInfoCommand(const CommandArguments& arguments) {
    const CCommandLine line(arguments, {}, {});
    CEffectProject project;
    LoadProjectOrFail(project, line.RequiredPath("project path"));
    std::printf("%s\n", ProjectToJson(project).dump(2).c_str());
    return 0;
}
