#pragma once

#include "cli/FieldValue.h"

class CColorGradient;
class CEffectProject;
class CLifeCurve;

// The project as the `info` command prints it: one object whose keys are the project's field
// names (project/FieldSchema.h), with the effects, their particle types and the types' color and
// opacity keys as lists of objects.
Json ProjectToJson(const CEffectProject& project);
// The keys of a color gradient or an opacity curve, as in the particle types' lists.
Json KeysToJson(const CColorGradient& gradient);
Json KeysToJson(const CLifeCurve& curve);
