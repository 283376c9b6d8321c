#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ParamCurve.h"

class CArchive;
class CEffectHost;

// The 21 parameter curves every node carries, in the order of their names.
enum class NodeCurve : int {
    AngleCurve0,
    AngleCurve1,
    AngleCurve2,
    LifeCurve,
    BirthRateCurve,
    SpeedBase,
    DirectionBase,
    SpinBase,
    AccelXBase,
    AccelYBase,
    WidthBase,
    HeightBase,
    SpareBase,
    SpeedOverLife,
    DirectionOverLife,
    SpinOverLife,
    AccelXOverLife,
    AccelYOverLife,
    WidthOverLife,
    HeightOverLife,
    SpareOverLife,
    Count
};

// The field name of a node curve ("lifeCurve", "speedBase", ...).
const char* NodeCurveName(NodeCurve curve);

// A node of an effect tree: an effect (kind 0) whose children are its particle types (kind 3).
// Holds the curves the simulation samples; owns its children.
class CEffectNode {
public:
    static constexpr int kEffectKind = 0;
    static constexpr int kParticleTypeKind = 3;

    CEffectNode(CEffectHost* host, int kind);
    virtual ~CEffectNode();
    CEffectNode(const CEffectNode&) = delete;
    CEffectNode& operator=(const CEffectNode&) = delete;

    // The node's record in a project file: storing writes the kind first (and a preset's id and
    // header); loading starts behind them, as the reader has already used them to pick the class.
    virtual void Serialize(CArchive& archive) = 0;
    // The node's record as the child of another node (without any preset header).
    virtual void SerializeAsChild(CArchive& archive) { Serialize(archive); }
    // The longest particle life the node or any child can produce, in seconds.
    virtual float MaxLife() const;
    // Empties every curve.
    virtual void ResetCurves();

    int Kind() const { return kind_; }
    CEffectHost* Host() const { return host_; }

    // Children. AddChild takes the node; RemoveChild deletes it.
    void AddChild(std::unique_ptr<CEffectNode> child);
    void RemoveChild(CEffectNode* child);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    CEffectNode* ChildAt(int index) const;
    int IndexOfChild(const CEffectNode* child) const;
    CEffectNode* FirstChild();
    CEffectNode* NextChild();

    CParamCurve& Curve(NodeCurve curve) { return curves_[static_cast<int>(curve)]; }
    const CParamCurve& Curve(NodeCurve curve) const { return curves_[static_cast<int>(curve)]; }
    CParamCurve& LifeCurve() { return Curve(NodeCurve::LifeCurve); }
    const CParamCurve& LifeCurve() const { return Curve(NodeCurve::LifeCurve); }
    CParamCurve& BirthRateCurve() { return Curve(NodeCurve::BirthRateCurve); }

    const std::string& Name() const { return name_; }
    int IgnoreAcceleration() const { return ignoreAcceleration_; }
    int RotationMode() const { return rotationMode_; }
    bool UniformSize() const { return uniformSize_; }
    bool Enabled() const { return enabled_; }
    void SetName(const std::string& name);
    void SetIgnoreAcceleration(int value);
    void SetRotationMode(int mode);
    void SetUniformSize(bool uniform);
    void SetEnabled(bool enabled);

protected:
    // Called by RemoveChild after a child has been deleted.
    virtual void ChildRemoved() {}
    // The fields and children of this base part; reading first deletes the existing children.
    void SerializeNodeBody(CArchive& archive);

private:
    void SerializeChildren(CArchive& archive);

    std::vector<std::unique_ptr<CEffectNode>> children_;
    std::size_t cursor_ = 0;
    int kind_;
    std::string name_;
    int ignoreAcceleration_ = 0;
    int rotationMode_ = 0;
    std::vector<CParamCurve> curves_;
    bool uniformSize_ = true;
    bool enabled_ = true;
    CEffectHost* host_;
};
