/*
 * Implements the age key's setters and storage.
 */
#include "engine/LifeKey.h"

#include "base/Archive.h"
#include "engine/AgeKeyList.h"
#include "engine/ModifiedFlag.h"

CLifeKey::CLifeKey(CEffectHost* host, float time, float value)
    : host_(host), value_(value), time_(ClampToAge(time)) {
}

void CLifeKey::SetTime(float time) {
    // Compares the unclamped request, so asking for 1.5 when 1 is stored clamps back to 1 yet
    // still flags the project.
    if (time == time_) {
        return;
    }
    time_ = ClampToAge(time);
    MarkModified(host_);
}

void CLifeKey::SetValue(float value) {
    StoreIfChanged(value_, value, host_);
}

void CLifeKey::Serialize(CArchive& archive) {
    std::int32_t version = 1;
    archive.Transfer(version); // key version, not tested
    // Time, then value, is the stored layout.
    archive.Transfer(time_);
    archive.Transfer(value_);
}
