/*
 * Implements the parameter key's setters, comparison and storage. Each setter goes through
 * StoreIfChanged, so the project is flagged only when a value really changes.
 */
#include "engine/ParamKey.h"

#include "base/Archive.h"
#include "engine/ModifiedFlag.h"

void CParamKey::SetTime(float time) {
    // Stores the time without moving the key within its curve's order.
    StoreIfChanged(time_, time, host_);
}
void CParamKey::SetValue(float value) {
    StoreIfChanged(value_, value, host_);
}
void CParamKey::SetRandomMin(float value) {
    StoreIfChanged(randomMin_, value, host_);
}
void CParamKey::SetRandomMax(float value) {
    StoreIfChanged(randomMax_, value, host_);
}
void CParamKey::SetReserved1(float value) {
    StoreIfChanged(reserved1_, value, host_);
}
void CParamKey::SetReserved2(float value) {
    StoreIfChanged(reserved2_, value, host_);
}
void CParamKey::SetReservedFlag(bool value) {
    StoreIfChanged(reservedFlag_, value, host_);
}

bool CParamKey::SameContent(const CParamKey& other) const {
    // This is an exact float comparison: values that differ only by rounding count as different.
    return time_ == other.time_ && value_ == other.value_ && randomMin_ == other.randomMin_ &&
           randomMax_ == other.randomMax_ && reserved1_ == other.reserved1_ &&
           reserved2_ == other.reserved2_ && reservedFlag_ == other.reservedFlag_;
}

void CParamKey::Serialize(CArchive& archive) {
    std::int32_t version = 1;
    archive.Transfer(version); // key version, not tested
    // The fields are transferred in this order, the reserved ones included, for both storing and
    // loading.
    archive.Transfer(time_);
    archive.Transfer(value_);
    archive.Transfer(randomMin_);
    archive.Transfer(randomMax_);
    archive.Transfer(reserved1_);
    archive.Transfer(reserved2_);
    archive.Transfer(reservedFlag_);
}
