#include "cli/CliProject.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/ProjectJson.h"

#include <cstdio>

int RunInfoCommand(const CommandArguments& arguments) {
    const CCommandLine line(arguments, {}, {});
    CEffectProject project;
    LoadProjectOrFail(project, line.RequiredPath("project path"));
    // A stored string may hold bytes that are not UTF-8 (a file written elsewhere): they are shown as
    // replacement characters rather than refusing to describe the project.
    const std::string json =
        ProjectToJson(project).dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    std::printf("%s\n", json.c_str());
    return 0;
}
