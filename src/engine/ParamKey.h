#pragma once

class CArchive;
class CEffectHost;

// One key of a CParamCurve: a value at a time and a random range around it (percent of the value
// or absolute, as the curve's random mode says). The reserved fields are stored and compared but
// never evaluated.
class CParamKey {
public:
    explicit CParamKey(CEffectHost* host = nullptr) : host_(host) {}
    CParamKey(CEffectHost* host, float time, float value, float randomMin = 0.0f, float randomMax = 0.0f)
        : host_(host), time_(time), value_(value), randomMin_(randomMin), randomMax_(randomMax) {}

    float Time() const { return time_; }
    float Value() const { return value_; }
    float RandomMin() const { return randomMin_; }
    float RandomMax() const { return randomMax_; }
    float Reserved1() const { return reserved1_; }
    float Reserved2() const { return reserved2_; }
    bool ReservedFlag() const { return reservedFlag_; }

    void SetTime(float time);
    void SetValue(float value);
    void SetRandomMin(float value);
    void SetRandomMax(float value);
    void SetReserved1(float value);
    void SetReserved2(float value);
    void SetReservedFlag(bool value);

    // Every stored field, the time included, is equal.
    bool SameContent(const CParamKey& other) const;

    void Serialize(CArchive& archive);

private:
    CEffectHost* host_;
    float time_ = 0.0f;
    float value_ = 0.0f;
    float randomMin_ = 0.0f;
    float randomMax_ = 0.0f;
    float reserved1_ = 0.0f;
    float reserved2_ = 0.0f;
    bool reservedFlag_ = false;
};
