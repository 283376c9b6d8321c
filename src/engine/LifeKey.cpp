#include "engine/LifeKey.h"

#include "engine/AgeKeyList.h"
#include "engine/ModifiedFlag.h"
#include "project/Archive.h"

CLifeKey::CLifeKey(CEffectProject* project, float time, float value)
    : project_(project), value_(value), time_(ClampToAge(time)) {
}

void CLifeKey::SetTime(float time) {
    if (time == time_)
        return;
    time_ = ClampToAge(time);
    MarkModified(project_);
}

void CLifeKey::SetValue(float value) {
    StoreIfChanged(value_, value, project_);
}

void CLifeKey::Serialize(CArchive& archive) {
    std::int32_t version = 1;
    archive.Transfer(version); // key version, not tested
    archive.Transfer(time_);
    archive.Transfer(value_);
}
