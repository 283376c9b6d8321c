/*
 * Implements the effect-tree node: a fixed set of parameter curves indexed by NodeCurve, an owned
 * list of children, plain settings that flag the host when they change, and the node's file
 * record. Removing a child first clears its live objects from every simulation run through the
 * host. Loading rebuilds the children from the archive, choosing each child's class from the kind
 * stored before it.
 */
#include "engine/EffectNode.h"

#include <algorithm>
#include <array>

#include "base/Archive.h"
#include "engine/EffectHost.h"
#include "engine/ModifiedFlag.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"

namespace {

constexpr int kNodeVersion = 1;
constexpr auto kCurveCount = static_cast<std::size_t>(NodeCurve::Count);

// Indexed by the NodeCurve value, so this list must follow the enum's order and length.
constexpr std::array<const char*, kCurveCount> kCurveNames = {
    "angleCurve0",  "angleCurve1",    "angleCurve2",    "lifeCurve",     "birthRateCurve",
    "speedBase",    "directionBase",  "spinBase",       "accelXBase",    "accelYBase",
    "widthBase",    "heightBase",     "spareBase",      "speedOverLife", "directionOverLife",
    "spinOverLife", "accelXOverLife", "accelYOverLife", "widthOverLife", "heightOverLife",
    "spareOverLife"};

// The node of a child record's kind, or null for a kind that carries nothing.
std::unique_ptr<CEffectNode> CreateChildOfKind(int kind, CEffectHost* host) {
    // Only kinds 3 and 0 build a node; any other kind yields null.
    if (kind == CEffectNode::kParticleTypeKind) {
        return std::make_unique<CParticleType>(host);
    }
    if (kind == CEffectNode::kEffectKind) {
        return std::make_unique<CParticleEffect>(host);
    }
    return nullptr;
}

} // namespace

const char* NodeCurveName(NodeCurve curve) {
    const auto index = static_cast<std::size_t>(curve);
    // An out-of-range value, including Count, gives an empty name.
    return index < kCurveCount ? kCurveNames[index] : "";
}

CEffectNode::CEffectNode(CEffectHost* host, int kind) : kind_(kind), host_(host) {
    // One curve per NodeCurve value, so Curve() can index the vector by the enum directly.
    curves_.reserve(kCurveCount);
    for (std::size_t i = 0; i < kCurveCount; ++i) {
        curves_.emplace_back(host);
    }
}

CEffectNode::~CEffectNode() = default;

float CEffectNode::MaxLife() const {
    // Starts from the life curve's largest random value and raises it by each child's result, so
    // an effect reports the longest life among its particle types.
    float longest = LifeCurve().MaxRandomValue();
    for (const auto& child : children_) {
        longest = std::max(longest, child->MaxLife());
    }
    return longest;
}

void CEffectNode::ResetCurves() {
    for (CParamCurve& curve : curves_) {
        curve.Clear();
    }
}


void CEffectNode::AddChild(std::unique_ptr<CEffectNode> child) {
    if (child) {
        children_.push_back(std::move(child));
    }
}

void CEffectNode::RemoveChild(CEffectNode* child) {
    const int index = IndexOfChild(child);
    // A pointer that is not a child is ignored and nothing is flagged.
    if (index < 0) {
        return;
    }
    // Live particles of the child must not outlive it.
    if (host_) {
        // Done before the erase, while the child still exists.
        host_->DiscardSimulationOf(*child);
    }
    children_.erase(children_.begin() + index);
    ChildRemoved();
    MarkModified(host_);
}

CEffectNode* CEffectNode::ChildAt(int index) const {
    return index >= 0 && index < ChildCount() ? children_[static_cast<std::size_t>(index)].get() : nullptr;
}

int CEffectNode::IndexOfChild(const CEffectNode* child) const {
    for (int i = 0; i < ChildCount(); ++i) {
        if (children_[static_cast<std::size_t>(i)].get() == child) {
            return i;
        }
    }
    return -1;
}

CEffectNode* CEffectNode::FirstChild() {
    // The cursor is a member, so starting a second walk over the same node restarts the first.
    cursor_ = 0;
    return NextChild();
}

CEffectNode* CEffectNode::NextChild() {
    if (cursor_ >= children_.size()) {
        return nullptr;
    }
    return children_[cursor_++].get();
}

void CEffectNode::SetName(const std::string& name) {
    StoreIfChanged(name_, name, host_);
}
void CEffectNode::SetIgnoreAcceleration(int value) {
    StoreIfChanged(ignoreAcceleration_, value, host_);
}
void CEffectNode::SetRotationMode(int mode) {
    StoreIfChanged(rotationMode_, mode, host_);
}
void CEffectNode::SetUniformSize(bool uniform) {
    StoreIfChanged(uniformSize_, uniform, host_);
}
void CEffectNode::SetEnabled(bool enabled) {
    StoreIfChanged(enabled_, enabled, host_);
}

void CEffectNode::SerializeNodeBody(CArchive& archive) {
    std::int32_t version = kNodeVersion;
    // The version is written when storing and read over when loading; its value is unused.
    archive.Transfer(version); // node version, not tested
    archive.Transfer(enabled_);
    archive.Transfer(name_);
    archive.Transfer(rotationMode_);
    // The curves go in this mixed order, not the enum's; this order and the settings between the
    // groups form the record layout.
    for (NodeCurve curve : {NodeCurve::AngleCurve0, NodeCurve::AngleCurve1, NodeCurve::AngleCurve2,
                            NodeCurve::LifeCurve, NodeCurve::BirthRateCurve}) {
        Curve(curve).Serialize(archive);
    }
    archive.Transfer(ignoreAcceleration_);
    for (NodeCurve curve : {NodeCurve::SpeedOverLife, NodeCurve::DirectionOverLife, NodeCurve::SpinOverLife,
                            NodeCurve::AccelXOverLife, NodeCurve::AccelYOverLife, NodeCurve::WidthOverLife,
                            NodeCurve::HeightOverLife}) {
        Curve(curve).Serialize(archive);
    }
    archive.Transfer(uniformSize_);
    for (NodeCurve curve : {NodeCurve::SpareOverLife, NodeCurve::SpeedBase, NodeCurve::DirectionBase,
                            NodeCurve::SpinBase, NodeCurve::AccelXBase, NodeCurve::AccelYBase,
                            NodeCurve::WidthBase, NodeCurve::HeightBase, NodeCurve::SpareBase}) {
        Curve(curve).Serialize(archive);
    }
    SerializeChildren(archive);
}

void CEffectNode::SerializeChildren(CArchive& archive) {
    // Storing writes the current count; loading overwrites it with the stored count.
    auto count = static_cast<std::int32_t>(children_.size());
    archive.Transfer(count); // childCount
    if (archive.IsStoring()) {
        for (const auto& child : children_) {
            child->SerializeAsChild(archive);
        }
        return;
    }
    children_.clear();
    CArchive::CNestingGuard nesting(archive);
    for (std::int32_t i = 0; i < count; ++i) {
        // Each child record starts with its kind as a 32-bit integer. For a kind that builds no
        // node, only that integer is read and the loop goes on to the next count.
        std::unique_ptr<CEffectNode> child = CreateChildOfKind(archive.ReadInt32(), host_);
        if (!child) {
            continue;
        }
        child->SerializeAsChild(archive);
        children_.push_back(std::move(child));
    }
}
