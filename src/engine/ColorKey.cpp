#include "engine/ColorKey.h"

#include "engine/AgeKeyList.h"
#include "engine/ModifiedFlag.h"
#include "project/Archive.h"

CColorKey::CColorKey(CEffectProject* project, float time, int red, int green, int blue)
    : project_(project), red_(red), green_(green), blue_(blue), time_(ClampToAge(time)) {
}

void CColorKey::SetTime(float time) {
    if (time == time_)
        return;
    time_ = ClampToAge(time);
    MarkModified(project_);
}

void CColorKey::SetColor(int red, int green, int blue) {
    if (red == red_ && green == green_ && blue == blue_)
        return;
    red_ = red;
    green_ = green;
    blue_ = blue;
    MarkModified(project_);
}

void CColorKey::Serialize(CArchive& archive) {
    std::int32_t version = 1;
    archive.Transfer(version); // key version, not tested
    archive.Transfer(time_);
    archive.Transfer(red_);
    archive.Transfer(green_);
    archive.Transfer(blue_);
}
