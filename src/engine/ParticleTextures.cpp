/*
 * Collects the particle types of a host's effects depth-first, children before their parent, and
 * records for each the registry slot of its texture's first frame and its frame count. Register
 * clears everything and must run before Upload, which maps those slots onto the caller's texture
 * names and sends every frame's texels to the canvas. TextureForFrame then looks up a type's name
 * for a frame, wrapping the frame over the frame count.
 */
#include "engine/ParticleTextures.h"

#include "base/Paths.h"
#include "engine/EffectHost.h"
#include "engine/ParticleCanvas.h"
#include "engine/ParticleType.h"

namespace {

// Additive types draw their texture in this grey; the vertex color tints it.
constexpr std::uint8_t kAdditiveGrey = 180;

} // namespace

void CParticleTextures::Clear() {
    registry_.Clear();
    types_.clear();
    entries_.clear();
}

int CParticleTextures::Register(const CEffectHost& host) {
    Clear();
    for (int e = 0; e < host.EffectCount(); ++e) {
        if (const CEffectNode* effect = host.EffectAt(e)) {
            RegisterNode(*effect);
        }
    }
    return registry_.Count();
}

void CParticleTextures::RegisterNode(const CEffectNode& node) {
    for (int c = 0; c < node.ChildCount(); ++c) {
        if (const CEffectNode* child = node.ChildAt(c)) {
            RegisterNode(*child);
        }
    }
    const auto* type = dynamic_cast<const CParticleType*>(&node);
    if (!type || !FileExists(ResolvePath(type->TexturePath()))) {
        return;
    }
    const int frames = type->TextureImage().FrameCount();
    // Types that share a texture path share one registry entry, so its frames are registered once.
    int first = registry_.Find(type->TexturePath());
    if (first == -1) {
        first = registry_.Register(type->TexturePath(), frames);
    }
    types_.push_back(type);
    entries_[type] = {first, frames, {}};
}

void CParticleTextures::Upload(const std::vector<unsigned>& names, CParticleCanvas& canvas) {
    for (const CParticleType* type : types_) {
        SEntry& entry = entries_[type];
        entry.names.clear();
        const CRgbImage& image = type->TextureImage();
        for (int frame = 0; frame < entry.frameCount; ++frame) {
            const auto slot = static_cast<std::size_t>(entry.firstTexture + frame);
            // A negative first slot or too few names stops this type's frames; the frames left out
            // have no name, and TextureForFrame returns -1 for them.
            if (entry.firstTexture < 0 || slot >= names.size()) {
                break;
            }
            entry.names.push_back(names[slot]);
            const std::vector<std::uint8_t> texels = image.TextureRGBA(frame, type->Additive(), kAdditiveGrey);
            canvas.UploadTexture(names[slot], image.Width(), image.Height(), texels.data());
        }
    }
}

int CParticleTextures::TextureForFrame(const CParticleType& type, int frame) const {
    const auto found = entries_.find(&type);
    if (found == entries_.end()) {
        return -1;
    }
    const SEntry& entry = found->second;
    if (entry.names.empty() || entry.frameCount <= 0) {
        return -1;
    }
    // Frames wrap: with 4 frames, frame 6 uses name 2; a negative frame gives a negative remainder
    // and so -1.
    const int index = frame % entry.frameCount;
    if (index < 0 || index >= static_cast<int>(entry.names.size())) {
        return -1;
    }
    return static_cast<int>(entry.names[static_cast<std::size_t>(index)]);
}
