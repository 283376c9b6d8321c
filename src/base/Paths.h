#pragma once

#include <string>

// Path helpers. Paths use '/' on Linux; paths stored by other machines may use '\', which every
// helper here accepts as a separator too.

// Folder of the running executable, where the generated content (Shape/, Source/, Examples/) sits;
// for an installed program (in <prefix>/bin) the content folder <prefix>/share/vantorix.
std::string AppFolder();
// Everything before the last '/' or '\' (empty when there is none).
std::string FolderOf(const std::string& path);
// Everything after the last '/' or '\' (the whole text when there is none).
std::string FileNameOf(const std::string& path);
// Text after the last '.' of the file name, in lower case; empty when the name has no '.'.
std::string LowerExtensionOf(const std::string& path);
// The path without its extension: everything from the last '.' of the file name on, unless that
// '.' starts the name. A '.' in a folder name is not an extension ("/out/clip.old/Movie" stays).
std::string WithoutExtension(const std::string& path);
// Joins a folder and a relative part with one '/'.
std::string JoinPath(const std::string& folder, const std::string& relative);
bool FileExists(const std::string& path);
bool FolderExists(const std::string& path);
// The user's documents folder (XDG), falling back to $HOME; empty when neither is known.
std::string DocumentsFolder();
// $XDG_CONFIG_HOME/vantorix (default ~/.config/vantorix).
std::string ConfigFolder();
// Turns a stored path into one that exists here when it can: '\' becomes '/'; a file whose name
// differs only in case in the same folder is taken; otherwise a path whose last folder and file
// name (or file name alone) exist in the application folder is taken from there, matched without
// regard to case. Returns the path unchanged (separators turned) when nothing is found.
std::string ResolvePath(const std::string& storedPath);
// Compares two texts without regard to ASCII case.
bool EqualsNoCase(const std::string& a, const std::string& b);
std::string ToLower(std::string text);
