#pragma once

#include "cli/UsageSyntax.h"

#include <string>
#include <vector>

// The bash completion script of vantorix-cli, made at build time from the commands of its usage
// text and the preset names: it completes the commands, each command's options, the words an
// option takes (formats, qualities, modes, presets...), project files (.pdm, .json for import) and
// pictures for the options that take one. It uses the bash-completion package's helpers.
std::string BashCompletionScript(const std::vector<SUsageCommand>& commands,
                                 const std::vector<std::string>& presetNames);
