#pragma once

#include <cstdint>

class CArchive;
class CEffectProject;

// The versioned record of a whole project: what a project file holds and what an undo step keeps.
// Projects that use only what version 5 holds are still written as version 5, byte for byte;
// settings added since follow the effects as tagged pairs. A loaded project holds only values its
// setters could have stored.
class CProjectRecord {
public:
    static constexpr std::int32_t kVersion = 6;

    explicit CProjectRecord(CEffectProject& project) : project_(project) {}

    // Writes or reads the record; loading raises CArchiveError on a short or malformed record.
    void Serialize(CArchive& archive);

private:
    void SerializeHeader(CArchive& archive, std::int32_t version);
    void ClampLoadedValues();
    void SerializeEffects(CArchive& archive, std::int32_t currentIndex);
    void SerializeTail(CArchive& archive);
    // A file needs version 6 when it holds anything that version 5 cannot.
    bool NeedsMovieRecords() const;

    CEffectProject& project_;
};
