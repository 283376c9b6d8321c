#include "cli/FieldValue.h"

#include "base/ColorRef.h"
#include "cli/CommandLine.h"
#include "project/ValueNote.h"
#include "publish/AviCodecs.h"
#include "publish/HtmlPage.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

// Longer strings are refused: nothing the project stores needs more.
constexpr std::size_t kLongestText = 4096;

std::string Shown(const Json& value) {
    std::string text = value.dump();
    if (text.size() > 40) {
        text = text.substr(0, 37) + "...";
    }
    return text;
}

[[noreturn]] void Refuse(const std::string& key, const std::string& expected, const Json& value) {
    throw CUsageError(RefusedValueNote(key, expected, Shown(value)));
}

bool IsHexDigits(const std::string& text) {
    return text.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
}

std::string ChoiceList(const SFieldType& type) {
    std::string list;
    for (std::size_t i = 0; i < type.choices.size(); ++i) {
        list += (i == 0 ? "" : ", ") + std::to_string(i) + " " + type.choices[i];
    }
    return list;
}

bool SameWord(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

Json CanonicalInteger(const Json& value, const std::string& key) {
    if (value.is_number_integer()) {
        const auto wide = value.get<std::int64_t>();
        if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::numeric_limits<int>::max()) {
            Refuse(key, "a whole number within 32 bits", value);
        }
        if (wide >= std::numeric_limits<int>::min() && wide <= std::numeric_limits<int>::max()) {
            return static_cast<int>(wide);
        }
    }
    Refuse(key, "a whole number within 32 bits", value);
}

Json CanonicalNumber(const Json& value, const std::string& key) {
    if (!value.is_number()) {
        Refuse(key, "a finite number", value);
    }
    const auto single = static_cast<float>(value.get<double>());
    if (!std::isfinite(single)) {
        Refuse(key, "a finite number", value);
    }
    return JsonNumber(single);
}

Json CanonicalColor(const Json& value, const std::string& key) {
    if (value.is_string()) {
        std::string text = value.get<std::string>();
        if (!text.empty() && text[0] == '#') {
            text.erase(0, 1);
        }
        if (text.size() == 6 && IsHexDigits(text)) {
            for (char& c : text) {
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            }
            return text;
        }
    }
    Refuse(key, "a colour of six hexadecimal digits rrggbb", value);
}

Json CanonicalFourcc(const Json& value, const std::string& key) {
    if (value.is_string()) {
        if (const auto code = FourccFromText(value.get<std::string>())) {
            return FourccText(*code);
        }
    }
    Refuse(key, "a four-character code such as \"DIB \" or \"MJPG\"", value);
}

Json CanonicalChoice(const SFieldType& type, const Json& value, const std::string& key) {
    if (value.is_number_integer()) {
        const auto number = value.get<std::int64_t>();
        if (number >= 0 && number < static_cast<std::int64_t>(type.choices.size())) {
            return static_cast<int>(number);
        }
    }
    if (value.is_string()) {
        for (std::size_t i = 0; i < type.choices.size(); ++i) {
            if (SameWord(value.get<std::string>(), type.choices[i])) {
                return static_cast<int>(i);
            }
        }
    }
    Refuse(key, "one of " + ChoiceList(type), value);
}

} // namespace

Json JsonNumber(float value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::strtod(std::string(text, result.ptr).c_str(), nullptr);
}

Json ValueFromText(const SFieldType& type, const std::string& text) {
    switch (type.kind) {
    case FieldKind::Integer:
    case FieldKind::Number:
    case FieldKind::Choice: {
        char* end = nullptr;
        errno = 0;
        const long long whole = std::strtoll(text.c_str(), &end, 10);
        if (!text.empty() && *end == '\0' && errno == 0) {
            return whole;
        }
        if (type.kind == FieldKind::Choice) {
            return text;
        }
        const double number = std::strtod(text.c_str(), &end);
        if (!text.empty() && *end == '\0') {
            return std::isfinite(number) ? Json(number) : Json(text);
        }
        return text;
    }
    case FieldKind::Flag:
        if (text == "true" || text == "false") {
            return text == "true";
        }
        return text;
    default:
        return text;
    }
}

Json CanonicalValue(const SFieldType& type, const Json& value, const std::string& key) {
    switch (type.kind) {
    case FieldKind::Integer:
        return CanonicalInteger(value, key);
    case FieldKind::Number:
        return CanonicalNumber(value, key);
    case FieldKind::Flag:
        if (!value.is_boolean()) {
            Refuse(key, "true or false", value);
        }
        return value;
    case FieldKind::Text:
        if (!value.is_string()) {
            Refuse(key, "a string", value);
        }
        if (value.get<std::string>().size() > kLongestText) {
            throw CUsageError(key + ": longer than " + std::to_string(kLongestText) + " characters");
        }
        return value;
    case FieldKind::Color:
        return CanonicalColor(value, key);
    case FieldKind::Fourcc:
        return CanonicalFourcc(value, key);
    case FieldKind::Choice:
        return CanonicalChoice(type, value, key);
    }
    return value;
}

ColorRef ColorOfValue(const Json& value) {
    const unsigned long rgb = std::strtoul(value.get<std::string>().c_str(), nullptr, 16);
    return MakeColorRef(static_cast<int>(rgb >> 16 & 0xFF), static_cast<int>(rgb >> 8 & 0xFF),
                        static_cast<int>(rgb & 0xFF));
}

Json FieldJson(FieldKind kind, const FieldValue& value) {
    switch (kind) {
    case FieldKind::Number:
        return JsonNumber(std::get<float>(value));
    case FieldKind::Color:
        return ColorText(std::get<std::uint32_t>(value));
    case FieldKind::Fourcc:
        return FourccText(std::get<std::uint32_t>(value));
    default:
        return std::visit([](const auto& held) { return Json(held); }, value);
    }
}

FieldValue FieldValueOf(FieldKind kind, const Json& canonical) {
    switch (kind) {
    case FieldKind::Integer:
    case FieldKind::Choice:
        return canonical.get<int>();
    case FieldKind::Number:
        return canonical.get<float>();
    case FieldKind::Flag:
        return canonical.get<bool>();
    case FieldKind::Color:
        return ColorOfValue(canonical);
    case FieldKind::Fourcc:
        return FourccFromText(canonical.get<std::string>()).value_or(0);
    case FieldKind::Text:
        break;
    }
    return canonical.get<std::string>();
}
