/*
 * Starts the vantorix-cli program from the application folder with the given arguments after its
 * path.
 */
#include "cli/CliTestSupport.h"

#include "base/Paths.h"

ProcessResult RunCli(const std::vector<std::string>& arguments) {
    std::vector<std::string> command{JoinPath(AppFolder(), "vantorix-cli")};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return RunProcess(command);
}
