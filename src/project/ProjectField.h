#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

#include "base/IoResult.h"

// What a field of the project holds, and so which values it takes.
enum class FieldKind {
    Integer, // a whole number within 32 bits
    Number,  // a finite number, stored in single precision
    Flag,    // true or false
    Text,    // a string (names and file paths)
    Color,  // a packed color, written "rrggbb"
    Fourcc,  // a four-character code, written as one to four printable characters ("DIB ", "MJPG")
    Choice,  // an enumeration: its number, or its word from the list
};

// A field's value; the alternative follows the kind: Flag bool, Integer and Choice int, Number
// float, Text string, Color and Fourcc the packed 32 bits.
using FieldValue = std::variant<bool, int, float, std::uint32_t, std::string>;

struct SFieldType {
    FieldKind kind = FieldKind::Integer;
    // Choice: the words of the values 0, 1, 2, ...
    std::vector<std::string> choices;
};

// The values a setter keeps a field within; a field without one takes any value of its kind.
struct SFieldRange {
    bool bounded = false;
    double lowest = 0.0;
    double highest = 0.0;
};

// A setter's refusal of a value it cannot take (no such effect, no such preset): the field-value
// parser's refusal, which the command line reports as a usage error. A file the value names that
// cannot be read is no refusal but the setter's failed result.
class CFieldRefused : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What a field says of itself, whatever record it belongs to.
struct SFieldInfo {
    std::string name; // the key of the command line's info, set and import
    SFieldType type;
    SFieldRange range;
    std::string label; // the page's label
    std::string unit;  // shown after the control ("sec"); also in the tooltip
    std::string help;  // the tooltip, before the unit and range
    // Applied by an import after the lists, as it refers to their entries.
    bool afterLists = false;
    bool settable = false;
};

// One field of a record: its description, the getter and, unless it is derived or set only by the
// presets, the setter the program's pages use (with its clamp, rounding, preset rebuild and
// modified flag). The setter may raise CFieldRefused; it fails, with the message for the user, when
// the value names a file that cannot be read.
template <typename Record> struct TField : SFieldInfo {
    std::function<FieldValue(const Record&)> get;
    std::function<SIoResult(Record&, const FieldValue&)> set; // empty: read-only

    bool IsReadOnly() const { return !set; }

    TField Range(double lowest, double highest) && {
        range = {true, lowest, highest};
        return std::move(*this);
    }
    TField Label(std::string text, std::string unitText, std::string helpText) && {
        label = std::move(text);
        unit = std::move(unitText);
        help = std::move(helpText);
        return std::move(*this);
    }
    TField AfterLists() && {
        afterLists = true;
        return std::move(*this);
    }
};
