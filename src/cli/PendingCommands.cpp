/*
 * Runs simulate and render by throwing CCommandFailure saying each is unavailable.
 */
#include "cli/CommandLine.h"
#include "cli/Commands.h"

int RunSimulateCommand(const CommandArguments&) {
    throw CCommandFailure("simulate is not available yet");
}
int RunRenderCommand(const CommandArguments&) {
    throw CCommandFailure("render is not available yet");
}
