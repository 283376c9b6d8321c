#pragma once

#include "base/ColorRef.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

using Json = nlohmann::ordered_json;

// What a field of the project JSON holds, and so which values it takes.
enum class FieldKind {
    Integer, // a whole number within 32 bits
    Number,  // a finite number, stored in single precision
    Flag,    // true or false
    Text,    // a string (names and file paths)
    Colour,  // "rrggbb", six hexadecimal digits
    Fourcc,  // one to four printable characters ("DIB ", "MJPG")
    Choice,  // an enumeration: its number, or its name from the list
};

struct SFieldType {
    FieldKind kind = FieldKind::Integer;
    // Choice: the names of the values 0, 1, 2, ...
    std::vector<std::string> choices;
};

// A float printed with the fewest digits that give it back (12.3 rather than 12.300000190734863).
Json JsonNumber(float value);

// The value a command-line word stands for ("80", "true", "ff8800"), before it is checked.
Json ValueFromText(const SFieldType& type, const std::string& text);

// The value in the form the JSON prints it (numbers as single-precision values, colours in lower
// case, choices as their numbers), or CUsageError naming key and the cause when the value does not
// fit the field: a wrong type, not a finite number, a colour that is not six hexadecimal digits.
Json CanonicalValue(const SFieldType& type, const Json& value, const std::string& key);

// "rrggbb" of a canonical colour value as a packed colour.
ColorRef ColourOfValue(const Json& value);
