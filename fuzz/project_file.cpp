#include "FuzzSupport.h"
#include "project/EffectProject.h"

// A project file read as the program opens one, then stored again: whatever loads must also save.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string path = WriteInputFile(data, size, "input.pdm");
    CEffectProject project;
    std::vector<std::string> messages;
    if (project.Load(path, messages) && !project.SaveAs(path + ".saved.pdm")) {
        std::abort();
    }
    return 0;
}
