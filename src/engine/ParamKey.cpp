#include "engine/ParamKey.h"

#include "engine/ModifiedFlag.h"
#include "project/Archive.h"

void CParamKey::SetTime(float time) {
    StoreIfChanged(time_, time, project_);
}
void CParamKey::SetValue(float value) {
    StoreIfChanged(value_, value, project_);
}
void CParamKey::SetRandomMin(float value) {
    StoreIfChanged(randomMin_, value, project_);
}
void CParamKey::SetRandomMax(float value) {
    StoreIfChanged(randomMax_, value, project_);
}
void CParamKey::SetReserved1(float value) {
    StoreIfChanged(reserved1_, value, project_);
}
void CParamKey::SetReserved2(float value) {
    StoreIfChanged(reserved2_, value, project_);
}
void CParamKey::SetReservedFlag(bool value) {
    StoreIfChanged(reservedFlag_, value, project_);
}

bool CParamKey::SameContent(const CParamKey& other) const {
    return time_ == other.time_ && value_ == other.value_ && randomMin_ == other.randomMin_ &&
           randomMax_ == other.randomMax_ && reserved1_ == other.reserved1_ &&
           reserved2_ == other.reserved2_ && reservedFlag_ == other.reservedFlag_;
}

void CParamKey::Serialize(CArchive& archive) {
    std::int32_t version = 1;
    archive.Transfer(version); // key version, not tested
    archive.Transfer(time_);
    archive.Transfer(value_);
    archive.Transfer(randomMin_);
    archive.Transfer(randomMax_);
    archive.Transfer(reserved1_);
    archive.Transfer(reserved2_);
    archive.Transfer(reservedFlag_);
}
