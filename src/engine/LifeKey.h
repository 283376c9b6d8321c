#pragma once

class CArchive;
class CEffectHost;

// One key of a CLifeCurve: a value at a normalised age (0..1).
class CLifeKey {
public:
    explicit CLifeKey(CEffectHost* host = nullptr) : host_(host) {}
    CLifeKey(CEffectHost* host, float time, float value);

    float Time() const { return time_; }
    float Value() const { return value_; }
    // Keeps the time within 0..1; stores and flags when the requested time differs from the stored.
    void SetTime(float time);
    void SetValue(float value);

    void Serialize(CArchive& archive);

private:
    CEffectHost* host_;
    float value_ = 1.0f;
    float time_ = 0.0f;
};
