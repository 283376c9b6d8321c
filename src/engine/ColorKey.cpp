/*
 * Keeps one color key's time and channels, flagging the host through MarkModified only when a
 * setter actually changes something; the constructor clamps the time but does not flag. Serialize
 * transfers the same fields in both directions.
 */
#include "engine/ColorKey.h"

#include "base/Archive.h"
#include "engine/AgeKeyList.h"
#include "engine/ModifiedFlag.h"

CColorKey::CColorKey(CEffectHost* host, float time, int red, int green, int blue)
    : host_(host), red_(red), green_(green), blue_(blue), time_(ClampToAge(time)) {
}

void CColorKey::SetTime(float time) {
    if (time == time_) {
        return;
    }
    time_ = ClampToAge(time);
    MarkModified(host_);
}

void CColorKey::SetColor(int red, int green, int blue) {
    if (red == red_ && green == green_ && blue == blue_) {
        return;
    }
    red_ = red;
    green_ = green;
    blue_ = blue;
    MarkModified(host_);
}

void CColorKey::Serialize(CArchive& archive) {
    std::int32_t version = 1;
    archive.Transfer(version); // key version, not tested
    // The order of these transfers is the record's layout in the file.
    archive.Transfer(time_);
    archive.Transfer(red_);
    archive.Transfer(green_);
    archive.Transfer(blue_);
}
