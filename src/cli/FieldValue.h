#pragma once

#include "base/ColorRef.h"
#include "project/ProjectField.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using Json = nlohmann::ordered_json;

// A float printed with the fewest digits that give it back (12.3 rather than 12.300000190734863).
Json JsonNumber(float value);

// The value a command-line word stands for ("80", "true", "ff8800"), before it is checked.
Json ValueFromText(const SFieldType& type, const std::string& text);

// The value in the form the JSON prints it (numbers as single-precision values, colors in lower
// case, choices as their numbers), or CUsageError naming key and the cause when the value does not
// fit the field: a wrong type, not a finite number, a color that is not six hexadecimal digits.
Json CanonicalValue(const SFieldType& type, const Json& value, const std::string& key);

// "rrggbb" of a canonical color value as a packed color.
ColorRef ColorOfValue(const Json& value);

// A field's value as the JSON prints it, and a canonical value as the field's value.
Json FieldJson(FieldKind kind, const FieldValue& value);
FieldValue FieldValueOf(FieldKind kind, const Json& canonical);
