#pragma once

#include <string>
#include <utility>
#include <vector>

// The textures of the particle types, one entry a texture file with its frame count; an entry's
// frames take consecutive indices, the first entry's from 0. Worked out anew before drawing, never
// stored.
class CTextureRegistry {
public:
    void Clear();
    // Appends the entry and returns its first index.
    int Register(const std::string& name, int frameCount);
    // The first index of the entry of that name (without regard to case), or -1.
    int Find(const std::string& name) const;
    // The frames of all entries.
    int Count() const { return count_; }
    const std::vector<std::pair<std::string, int>>& Names() const { return names_; }

private:
    std::vector<std::pair<std::string, int>> names_;
    int count_ = 0;
};
