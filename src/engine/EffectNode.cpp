#include "engine/EffectNode.h"

#include <algorithm>
#include <array>

#include "engine/ModifiedFlag.h"
#include "engine/ParticleEffect.h"
#include "engine/ParticleType.h"
#include "project/Archive.h"
#include "project/EffectProject.h"

namespace {

constexpr int kNodeVersion = 1;
constexpr auto kCurveCount = static_cast<std::size_t>(NodeCurve::Count);

constexpr std::array<const char*, kCurveCount> kCurveNames = {
    "angleCurve0",  "angleCurve1",    "angleCurve2",    "lifeCurve",     "birthRateCurve",
    "speedBase",    "directionBase",  "spinBase",       "accelXBase",    "accelYBase",
    "widthBase",    "heightBase",     "spareBase",      "speedOverLife", "directionOverLife",
    "spinOverLife", "accelXOverLife", "accelYOverLife", "widthOverLife", "heightOverLife",
    "spareOverLife"};

// The node of a child record's kind, or null for a kind that carries nothing.
std::unique_ptr<CEffectNode> CreateChildOfKind(int kind, CEffectProject* project) {
    if (kind == CEffectNode::ParticleTypeKind)
        return std::make_unique<CParticleType>(project);
    if (kind == CEffectNode::EffectKind)
        return std::make_unique<CParticleEffect>(project);
    return nullptr;
}

} // namespace

const char* NodeCurveName(NodeCurve curve) {
    const auto index = static_cast<std::size_t>(curve);
    return index < kCurveCount ? kCurveNames[index] : "";
}

CEffectNode::CEffectNode(CEffectProject* project, int kind) : kind_(kind), project_(project) {
    curves_.reserve(kCurveCount);
    for (std::size_t i = 0; i < kCurveCount; ++i)
        curves_.emplace_back(project);
}

CEffectNode::~CEffectNode() = default;

float CEffectNode::MaxLife() const {
    float longest = LifeCurve().MaxRandomValue();
    for (const auto& child : children_)
        longest = std::max(longest, child->MaxLife());
    return longest;
}

void CEffectNode::ResetCurves() {
    for (CParamCurve& curve : curves_)
        curve.Clear();
}

void CEffectNode::RegisterTextures() {
    for (const auto& child : children_)
        child->RegisterTextures();
}

void CEffectNode::UploadTextures(const std::vector<unsigned int>& names, CParticleCanvas& canvas) {
    for (const auto& child : children_)
        child->UploadTextures(names, canvas);
}

int CEffectNode::TextureForFrame(int /*frame*/) const {
    return -1;
}

void CEffectNode::AddChild(std::unique_ptr<CEffectNode> child) {
    if (child)
        children_.push_back(std::move(child));
}

void CEffectNode::RemoveChild(CEffectNode* child) {
    const int index = IndexOfChild(child);
    if (index < 0)
        return;
    // Live particles of the child must not outlive it.
    if (project_)
        project_->DiscardSimulationOf(*child);
    children_.erase(children_.begin() + index);
    ChildRemoved();
    MarkModified(project_);
}

CEffectNode* CEffectNode::ChildAt(int index) const {
    return index >= 0 && index < ChildCount() ? children_[static_cast<std::size_t>(index)].get() : nullptr;
}

int CEffectNode::IndexOfChild(const CEffectNode* child) const {
    for (int i = 0; i < ChildCount(); ++i)
        if (children_[static_cast<std::size_t>(i)].get() == child)
            return i;
    return -1;
}

CEffectNode* CEffectNode::FirstChild() {
    cursor_ = 0;
    return NextChild();
}

CEffectNode* CEffectNode::NextChild() {
    if (cursor_ >= children_.size())
        return nullptr;
    return children_[cursor_++].get();
}

void CEffectNode::SetName(const std::string& name) {
    StoreIfChanged(name_, name, project_);
}
void CEffectNode::SetIgnoreAcceleration(int value) {
    StoreIfChanged(ignoreAcceleration_, value, project_);
}
void CEffectNode::SetRotationMode(int mode) {
    StoreIfChanged(rotationMode_, mode, project_);
}
void CEffectNode::SetUniformSize(bool uniform) {
    StoreIfChanged(uniformSize_, uniform, project_);
}
void CEffectNode::SetEnabled(bool enabled) {
    StoreIfChanged(enabled_, enabled, project_);
}

void CEffectNode::SerializeNodeBody(CArchive& archive) {
    std::int32_t version = kNodeVersion;
    archive.Transfer(version); // node version, not tested
    archive.Transfer(enabled_);
    archive.Transfer(name_);
    archive.Transfer(rotationMode_);
    for (NodeCurve curve : {NodeCurve::AngleCurve0, NodeCurve::AngleCurve1, NodeCurve::AngleCurve2,
                            NodeCurve::LifeCurve, NodeCurve::BirthRateCurve})
        Curve(curve).Serialize(archive);
    archive.Transfer(ignoreAcceleration_);
    for (NodeCurve curve : {NodeCurve::SpeedOverLife, NodeCurve::DirectionOverLife, NodeCurve::SpinOverLife,
                            NodeCurve::AccelXOverLife, NodeCurve::AccelYOverLife, NodeCurve::WidthOverLife,
                            NodeCurve::HeightOverLife})
        Curve(curve).Serialize(archive);
    archive.Transfer(uniformSize_);
    for (NodeCurve curve : {NodeCurve::SpareOverLife, NodeCurve::SpeedBase, NodeCurve::DirectionBase,
                            NodeCurve::SpinBase, NodeCurve::AccelXBase, NodeCurve::AccelYBase,
                            NodeCurve::WidthBase, NodeCurve::HeightBase, NodeCurve::SpareBase})
        Curve(curve).Serialize(archive);
    SerializeChildren(archive);
}

void CEffectNode::SerializeChildren(CArchive& archive) {
    auto count = static_cast<std::int32_t>(children_.size());
    archive.Transfer(count); // childCount
    if (archive.IsStoring()) {
        for (const auto& child : children_)
            child->SerializeAsChild(archive);
        return;
    }
    children_.clear();
    CArchive::NestingGuard nesting(archive);
    for (std::int32_t i = 0; i < count; ++i) {
        std::unique_ptr<CEffectNode> child = CreateChildOfKind(archive.ReadInt32(), project_);
        if (!child)
            continue;
        child->SerializeAsChild(archive);
        children_.push_back(std::move(child));
    }
}
