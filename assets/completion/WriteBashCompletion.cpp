// Writes the bash completion file of vantorix-cli from its usage text and the preset names:
//   vantorix-bash-completion OUTPUT-FILE

#include "cli/BashCompletion.h"
#include "cli/CliHelp.h"
#include "cli/UsageSyntax.h"
#include "engine/PresetFactory.h"

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: vantorix-bash-completion OUTPUT-FILE\n");
        return 2;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out << BashCompletionScript(ParseUsageCommands(CliUsageText(), "vantorix-cli"), PresetGalleryNames());
    out.close();
    if (!out) {
        std::fprintf(stderr, "vantorix-bash-completion: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
