#pragma once

#include <string>
#include <vector>

// One step of a key path: a field or list name, and the list position when one is given.
struct SKeySegment {
    static constexpr int kNoIndex = -1;

    std::string name;
    int index = kNoIndex;

    bool HasIndex() const { return index != kNoIndex; }
};

// A key of the JSON that `info` prints, written as a path: "stageWidth", "effects[0].density",
// "effects[0].particleTypes[1].colorGradient[0].color". Parsing throws CUsageError for a
// malformed path.
class CKeyPath {
public:
    explicit CKeyPath(const std::string& text);

    const std::vector<SKeySegment>& Segments() const { return segments_; }
    const std::string& Text() const { return text_; }
    // The text of the first count segments ("effects[0]" for one of "effects[0].density").
    std::string Prefix(std::size_t count) const;

private:
    void ParseSegment(const std::string& part);

    std::string text_;
    std::vector<SKeySegment> segments_;
};
