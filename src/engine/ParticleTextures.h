#pragma once

#include "engine/TextureRegistry.h"

#include <unordered_map>
#include <vector>

class CEffectHost;
class CEffectNode;
class CParticleCanvas;
class CParticleType;

// The textures one renderer draws particles with: every texture file once (the registry), its
// frames on consecutive texture names of that renderer's canvas, and which names each particle
// type draws with. Each renderer owns its own, reading the effects without changing them, so a
// publish run on a thread of its own and the preview never share or change each other's
// textures.
class CParticleTextures {
public:
    // Registers the texture of every particle type of the host's effects whose file exists, in
    // drawing order; returns how many texture names they need.
    int Register(const CEffectHost& host);
    // Gives the registered textures the names (as many as Register returned) and uploads their
    // frames to the canvas.
    void Upload(const std::vector<unsigned>& names, CParticleCanvas& canvas);
    // The texture name of an animation frame of the type; -1 when it has none.
    int TextureForFrame(const CParticleType& type, int frame) const;
    void Clear();

    const CTextureRegistry& Registry() const { return registry_; }

private:
    struct SEntry {
        int firstTexture = -1;
        int frameCount = 0;
        std::vector<unsigned> names;
    };

    void RegisterNode(const CEffectNode& node);

    CTextureRegistry registry_;
    std::vector<const CParticleType*> types_; // registered, in drawing order
    std::unordered_map<const CParticleType*, SEntry> entries_;
};
