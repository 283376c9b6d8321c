/*
 * Reads and writes the two remembered output locations, the picture folder and the movie path, in
 * the settings store. Each sits in its own section under the same key. When reading, each value
 * that was never written falls back on its own to the documents-folder default.
 */
#include "project/OutputDefaults.h"

#include "base/Paths.h"
#include "project/SettingsStore.h"

namespace {

const char* const kOutputFolderSection = "PublishOutputFolder";
const char* const kOutputPathSection = "PublishOutputPath";
const char* const kPathKey = "Path";

} // namespace

// Both defaults come from one DocumentsFolder() call, so the default movie path always lies inside
// the default folder.
SOutputDefaults SOutputDefaults::InDocuments() {
    const std::string documents = DocumentsFolder();
    return {documents, JoinPath(documents, "Movie")};
}

SOutputDefaults ReadOutputDefaults(const CSettingsStore& settings) {
    const SOutputDefaults documents = SOutputDefaults::InDocuments();
    return {settings.GetString(kOutputFolderSection, kPathKey, documents.folder),
            settings.GetString(kOutputPathSection, kPathKey, documents.path)};
}

void RememberOutputFolder(const CSettingsStore& settings, const std::string& folder) {
    settings.WriteString(kOutputFolderSection, kPathKey, folder);
}

void RememberOutputPath(const CSettingsStore& settings, const std::string& path) {
    settings.WriteString(kOutputPathSection, kPathKey, path);
}
