#pragma once

// What part of a project changed, so that a window reloads media, textures or re-seeks only when
// it needs to.
enum class ProjectChange {
    Stage,            // size, frame rate, duration, effect mode, loop flag, random seed
    EffectParameters, // the effect list, the effects' values, curves and particle types
    EffectSource,     // an effect's external source picture or movie, its mask or sprite
    Background,       // the background file, its use, color and transparency
    Textures,         // a particle type's texture file, or the texture registry
    PublishSettings,  // the publish format, any format's settings, the output names
};
