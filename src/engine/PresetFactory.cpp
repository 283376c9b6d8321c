#include "engine/PresetFactory.h"

#include <array>

#include "base/Paths.h"
#include "engine/AuroraEffect.h"
#include "engine/BlankEffect.h"
#include "engine/CoronaEffect.h"
#include "engine/DripEffect.h"
#include "engine/ElectricEffect.h"
#include "engine/FairyDustEffect.h"
#include "engine/FireEffect.h"
#include "engine/HotMetalEffect.h"
#include "engine/LavaLampEffect.h"
#include "engine/LightEffect.h"
#include "engine/MatrixEffect.h"
#include "engine/PlasmaEffect.h"
#include "engine/SmokeEffect.h"
#include "engine/SparkleEffect.h"

namespace {

template <typename Effect> std::unique_ptr<CParticleEffect> Make(CEffectHost* host) {
    return std::make_unique<Effect>(host);
}

using Maker = std::unique_ptr<CParticleEffect> (*)(CEffectHost*);

// By preset id.
constexpr std::array<Maker, kPresetIdCount> kMakers = {
    Make<CBlankEffect>,     Make<CFireEffect>,     Make<CSmokeEffect>,   Make<CPlasmaEffect>,
    Make<CElectricEffect>,  Make<CLightEffect>,    Make<CSparkleEffect>, Make<CDripEffect>,
    Make<CFairyDustEffect>, Make<CLavaLampEffect>, Make<CMatrixEffect>,  Make<CAuroraEffect>,
    Make<CCoronaEffect>,    Make<CHotMetalEffect>};

// By preset id; id 0 has no name.
const std::array<std::string, kPresetIdCount> kNames = {
    "",     "Fire",       "Smoke",     "Plasma", "Electric", "Light",  "Sparkle",
    "Drip", "Fairy Dust", "Lava Lamp", "Matrix", "Aurora",   "Corona", "Hot Metal"};

} // namespace

std::unique_ptr<CParticleEffect> CreatePresetEffect(int presetId, CEffectHost* host) {
    if (presetId < 0 || presetId >= kPresetIdCount)
        return nullptr;
    return kMakers[static_cast<std::size_t>(presetId)](host);
}

const std::vector<std::string>& PresetGalleryNames() {
    static const std::vector<std::string> names = {
        "Hot Metal", "Corona",     "Aurora",   "Matrix", "Lava Lamp", "Fire", "Smoke",
        "Sparkle",   "Fairy Dust", "Electric", "Drip",   "Plasma",    "Light"};
    return names;
}

int PresetIdOfName(const std::string& name) {
    for (int id = 1; id < kPresetIdCount; ++id)
        if (EqualsNoCase(kNames[static_cast<std::size_t>(id)], name))
            return id;
    return -1;
}

std::string PresetNameOf(int presetId) {
    return presetId >= 0 && presetId < kPresetIdCount ? kNames[static_cast<std::size_t>(presetId)]
                                                     : std::string();
}
