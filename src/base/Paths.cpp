/*
 * Path helpers built on std::filesystem and the XDG environment variables. Splitting always treats
 * '/' and '\' alike, so paths stored on other machines work with the same helpers, and the
 * existence checks report false instead of an error. ResolvePath repairs a stored path in three
 * stages: the exact path, then a case-insensitive match in the same folder, then a
 * case-insensitive walk below AppFolder. DocumentsFolder and ConfigFolder read XDG settings and
 * fall back to $HOME-based defaults.
 */
#include "base/Paths.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Both separators count, so "C:\a\b" and "/a/b" split at the same places; the result is npos when
// the path has neither.
std::size_t LastSeparator(const std::string& path) {
    return path.find_last_of("/\\");
}

// A variable that is unset and one that is set to empty text both give fallback, so no path is
// ever built on an empty value.
std::string EnvOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return (value && *value) ? std::string(value) : fallback;
}

// Empty when HOME is unset; JoinPath with an empty folder then returns the relative part alone,
// e.g. ".config".
std::string HomeFolder() {
    return EnvOr("HOME", "");
}

// Reads XDG_DOCUMENTS_DIR from ~/.config/user-dirs.dirs ("$HOME/Documents" style values).
std::string DocumentsFromUserDirs() {
    // When the file cannot be opened, the first getline fails and the function returns empty text.
    std::ifstream in(JoinPath(EnvOr("XDG_CONFIG_HOME", JoinPath(HomeFolder(), ".config")), "user-dirs.dirs"));
    std::string line;
    const std::string key = "XDG_DOCUMENTS_DIR=";
    while (std::getline(in, line)) {
        // rfind at position 0 is a prefix test: only lines that begin with the key are read.
        if (line.rfind(key, 0) != 0) {
            continue;
        }
        std::string value = line.substr(key.size());
        // Every double quote is removed, not only the enclosing pair:
        // XDG_DOCUMENTS_DIR="$HOME/Documents" gives $HOME/Documents, and with HOME=/home/u the
        // next step gives /home/u/Documents.
        value.erase(std::remove(value.begin(), value.end(), '"'), value.end());
        if (value.rfind("$HOME", 0) == 0) {
            // substr(5) skips the five characters of "$HOME"; any other variable in the value is
            // left as written.
            value = HomeFolder() + value.substr(5);
        }
        // The first matching line wins; later ones are not read.
        return value;
    }
    return "";
}

// Finds a directory entry whose name equals name without regard to case.
std::string FindNoCase(const std::string& folder, const std::string& name) {
    // The error_code overload turns a missing or unreadable folder into an empty walk, so the
    // result is empty.
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder.empty() ? "." : folder, error)) {
        const std::string candidate = entry.path().filename().string();
        // The first match in directory order wins; when two names differ only in case, which one
        // is returned depends on that order.
        if (EqualsNoCase(candidate, name)) {
            return JoinPath(folder, candidate);
        }
    }
    return "";
}

// Walks a relative path below root, matching every component without regard to case.
std::string ResolveNoCase(const std::string& root, const std::string& relative) {
    // The loop splits on '/' only, because ResolvePath has already turned every '\' into '/'.
    // Example: root "/app" and "shape/star.PNG" find "/app/Shape" through FindNoCase, then its
    // entry "Star.png".
    std::string current = root;
    std::size_t start = 0;
    // Using <= lets the last component run; empty parts from "//" or a trailing '/' are skipped.
    while (start <= relative.size()) {
        const std::size_t end = std::min(relative.find('/', start), relative.size());
        const std::string part = relative.substr(start, end - start);
        if (!part.empty()) {
            const std::string exact = JoinPath(current, part);
            // The exact name is tried first, so a component whose case already matches needs no
            // directory scan.
            current = FileExists(exact) || FolderExists(exact) ? exact : FindNoCase(current, part);
            // One unmatched component fails the whole walk.
            if (current.empty()) {
                return "";
            }
        }
        start = end + 1;
    }
    return current;
}

} // namespace

std::string AppFolder() {
    std::error_code error;
    // /proc/self/exe names the running executable; when it cannot be read, "." stands for the
    // current directory.
    const fs::path exe = fs::read_symlink("/proc/self/exe", error);
    if (error) {
        return ".";
    }
    const fs::path folder = exe.parent_path();
    // Installed, the programs sit in <prefix>/bin and their content in <prefix>/share/vantorix.
    const fs::path installed = folder.parent_path() / "share" / "vantorix";
    // The share folder is used only when the executable's folder lacks Shape and the share folder
    // has it, e.g. /usr/bin/prog gives /usr/share/vantorix.
    if (!fs::is_directory(folder / "Shape", error) && fs::is_directory(installed / "Shape", error)) {
        return installed.string();
    }
    return folder.string();
}

std::string FolderOf(const std::string& path) {
    const std::size_t at = LastSeparator(path);
    // "a/b/c.txt" gives "a/b"; "/c" gives empty text because the separator sits at 0.
    return at == std::string::npos ? std::string() : path.substr(0, at);
}

std::string FileNameOf(const std::string& path) {
    const std::size_t at = LastSeparator(path);
    return at == std::string::npos ? path : path.substr(at + 1);
}

std::string LowerExtensionOf(const std::string& path) {
    const std::string name = FileNameOf(path);
    // The dot is looked for in the file name only: "dir.v2/Clip.PNG" gives "png". A leading dot
    // counts here, so ".bashrc" gives "bashrc".
    const std::size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? std::string() : ToLower(name.substr(dot + 1));
}

std::string WithoutExtension(const std::string& path) {
    const std::size_t separator = LastSeparator(path);
    const std::size_t nameStart = separator == std::string::npos ? 0 : separator + 1;
    const std::size_t dot = path.find_last_of('.');
    // dot <= nameStart rejects a dot inside a folder name and a dot that starts the name:
    // "dir/.hidden" stays whole, while "dir/a.b.c" gives "dir/a.b".
    return (dot == std::string::npos || dot <= nameStart) ? path : path.substr(0, dot);
}

std::string JoinPath(const std::string& folder, const std::string& relative) {
    if (folder.empty()) {
        return relative;
    }
    if (relative.empty()) {
        return folder;
    }
    const bool folderEnds = folder.back() == '/' || folder.back() == '\\';
    const bool relativeStarts = relative.front() == '/' || relative.front() == '\\';
    // Only one separator pair is collapsed: "a/" + "/b" gives "a/b", but "a//" + "/b" keeps
    // "a//b".
    if (folderEnds && relativeStarts) {
        return folder + relative.substr(1);
    }
    if (folderEnds || relativeStarts) {
        return folder + relative;
    }
    return folder + "/" + relative;
}

bool FileExists(const std::string& path) {
    std::error_code error;
    // is_regular_file follows symbolic links; a missing file or one the user may not inspect gives
    // false.
    return !path.empty() && fs::is_regular_file(path, error);
}

bool FolderExists(const std::string& path) {
    std::error_code error;
    return !path.empty() && fs::is_directory(path, error);
}

std::string DocumentsFolder() {
    // The environment variable takes precedence over the user-dirs file.
    std::string folder = EnvOr("XDG_DOCUMENTS_DIR", "");
    if (folder.empty()) {
        folder = DocumentsFromUserDirs();
    }
    // A configured folder that does not exist falls back to HOME, which may itself be empty.
    if (folder.empty() || !FolderExists(folder)) {
        folder = HomeFolder();
    }
    return folder;
}

std::string ConfigFolder() {
    return JoinPath(EnvOr("XDG_CONFIG_HOME", JoinPath(HomeFolder(), ".config")), "vantorix");
}

std::string ResolvePath(const std::string& storedPath) {
    std::string path = storedPath;
    // Separators are turned first, so every later step splits on '/'.
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || FileExists(path)) {
        return path;
    }
    const std::string name = FileNameOf(path);
    // FindNoCase may return a folder; the FileExists check rejects it.
    const std::string sameFolder = FindNoCase(FolderOf(path), name);
    if (FileExists(sameFolder)) {
        return sameFolder;
    }
    const std::string lastFolder = FileNameOf(FolderOf(path));
    // "C:\Data\Shape\Star.png" becomes "C:/Data/Shape/Star.png", giving the candidates
    // "Shape/Star.png" and then "Star.png". A path without a folder gives the bare name twice.
    const std::string candidates[] = {lastFolder.empty() ? name : lastFolder + "/" + name, name};
    for (const std::string& relative : candidates) {
        const std::string found = ResolveNoCase(AppFolder(), relative);
        if (FileExists(found)) {
            return found;
        }
    }
    // When nothing is found, the path with turned separators lets the caller's open report the
    // missing file.
    return path;
}

bool EqualsNoCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The cast to unsigned char keeps tolower defined for bytes above 127.
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string ToLower(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return text;
}
