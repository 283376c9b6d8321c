/*
 * Maps preset ids and names onto the preset table: it creates an effect by id, lists the names in
 * gallery order, and converts between ids and names. Lookups scan the table in order and take the
 * first match.
 */
#include "engine/PresetFactory.h"

#include <algorithm>

#include "base/Paths.h"
#include "engine/PresetTable.h"

namespace {

const SPresetDefinition* DefinitionOf(int presetId) {
    for (const SPresetDefinition& definition : PresetTable()) {
        if (definition.presetId == presetId) {
            return &definition;
        }
    }
    return nullptr;
}

} // namespace

std::unique_ptr<CParticleEffect> CreatePresetEffect(int presetId, CEffectHost* host) {
    // Id 0 is an effect without preset: no particle types, nothing emitted.
    if (presetId == 0) {
        return std::make_unique<CParticleEffect>(host);
    }
    const SPresetDefinition* definition = DefinitionOf(presetId);
    // Ids missing from the table give null rather than an empty effect.
    return definition ? std::make_unique<CPresetEffect>(host, *definition) : nullptr;
}

const std::vector<std::string>& PresetGalleryNames() {
    // Built once, on the first call; std::ranges::sort is not stable, so entries with equal
    // galleryPosition may come in any order.
    static const std::vector<std::string> names = [] {
        std::vector<const SPresetDefinition*> shown;
        for (const SPresetDefinition& definition : PresetTable()) {
            shown.push_back(&definition);
        }
        std::ranges::sort(shown, {}, &SPresetDefinition::galleryPosition);
        std::vector<std::string> inOrder;
        for (const SPresetDefinition* definition : shown) {
            inOrder.emplace_back(definition->name);
        }
        return inOrder;
    }();
    return names;
}

int PresetIdOfName(const std::string& name) {
    for (const SPresetDefinition& definition : PresetTable()) {
        // Case is ignored, so the first name in table order that matches is the one returned.
        if (EqualsNoCase(definition.name, name)) {
            return definition.presetId;
        }
    }
    return -1;
}

std::string PresetNameOf(int presetId) {
    const SPresetDefinition* definition = DefinitionOf(presetId);
    return definition ? definition->name : std::string();
}
