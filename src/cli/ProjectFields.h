#pragma once

#include "cli/FieldValue.h"
#include "project/FieldSchema.h"

#include <string>

class CEffectProject;

// The project's fields as the command line reads and writes them: the schema (project/FieldSchema.h)
// with its values in JSON.

// The value of a field as `info` prints it.
template <typename Record> Json FieldJsonOf(const TField<Record>& field, const Record& record) {
    return FieldJson(field.type.kind, field.get(record));
}

// Replaces the first effect by the named preset as a click in the gallery does (the new effect
// starts on the default logo picture); CUsageError for a name that is no preset.
void ChangePreset(CEffectProject& project, const std::string& name);
