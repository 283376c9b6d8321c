#pragma once

#include <nlohmann/json.hpp>

class CEffectProject;

// The project as the `info` command prints it: one object whose keys are the project's field
// names, with the effects and their particle types as lists of objects.
nlohmann::ordered_json ProjectToJson(const CEffectProject& project);
