#pragma once

#include <string>
#include <vector>

// The candidate closest to a misspelt name (letter case ignored, at most two edits for longer
// names, one for short ones), or empty when none is that close.
std::string NearestName(const std::string& name, const std::vector<std::string>& candidates);
