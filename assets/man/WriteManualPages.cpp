// Writes the manual pages vantorix.1 and vantorix-cli.1 from the programs' --help texts and the
// hand-written sections beside this file (FILES, EXAMPLES, SEE ALSO):
//   vantorix-manual-pages OUTPUT-FOLDER SECTIONS-FOLDER

#include "app/AppUsage.h"
#include "cli/CliHelp.h"
#include "cli/ManualPage.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool WriteText(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    out.close();
    if (!out)
        std::fprintf(stderr, "vantorix-manual-pages: cannot write %s\n", path.c_str());
    return static_cast<bool>(out);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vantorix-manual-pages OUTPUT-FOLDER SECTIONS-FOLDER\n");
        return 2;
    }
    const std::string output = argv[1];
    const std::string sections = argv[2];
    const bool written =
        WriteText(output + "/vantorix.1",
                  ManualPage("vantorix", "make particle-effect animations", AppVersionText(), kAppUsageText,
                             ReadText(sections + "/vantorix.sections"))) &&
        WriteText(output + "/vantorix-cli.1",
                  ManualPage("vantorix-cli", "create, render and publish Vantorix particle-effect projects",
                             CliVersionText(), CliUsageText(),
                             ReadText(sections + "/vantorix-cli.sections")));
    return written ? 0 : 1;
}
