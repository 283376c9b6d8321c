/*
 * Finds the candidate nearest to a mistyped name by Levenshtein distance that ignores letter case,
 * for did-you-mean hints. NearestName runs EditDistance against every candidate and keeps the
 * first one with the smallest distance within its allowance.
 */
#include "cli/NearMiss.h"

#include <algorithm>
#include <cctype>

namespace {

// Names shorter than this may differ by one edit only.
constexpr std::size_t kShortName = 5;

char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

// Levenshtein distance without regard to letter case.
std::size_t EditDistance(const std::string& a, const std::string& b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) {
        row[j] = j;
    }
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            const std::size_t replace = diagonal + (Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1);
            // One rolling row: diagonal holds the previous row's value at j - 1 from before it was
            // overwritten.
            row[j] = std::min({above + 1, row[j - 1] + 1, replace});
            diagonal = above;
        }
    }
    return row[b.size()];
}

} // namespace

std::string NearestName(const std::string& name, const std::vector<std::string>& candidates) {
    const std::size_t allowed = name.size() < kShortName ? 1 : 2;
    std::string nearest;
    // best starts one past the allowance, so only candidates within it count, and ties keep the
    // earlier one. Example: "densty" (6 letters, allowance 2) is 1 from "density" and matches;
    // "Fier" (4 letters, allowance 1) is 2 from "Fire" and does not.
    std::size_t best = allowed + 1;
    for (const std::string& candidate : candidates) {
        const std::size_t distance = EditDistance(name, candidate);
        if (distance < best) {
            best = distance;
            nearest = candidate;
        }
    }
    return nearest;
}
