#pragma once
// A sound definition of the catalogue: its clips, volume, fall-off distances, priority, loop and
// 2D/3D choice. Level records carry one for their own music or environment sound.

#include <cstdint>
#include <string>
#include <vector>

#include "data/SoundKinds.h"
#include "engine/math/Math.h"
#include "engine/reflection/Reflection.h"

struct SoundSetting {
    /// Lookup name.
    std::string name;
    PlayOn type = PlayOn::ByName;
    /// Clip asset paths (under the assets folder); one is chosen at random per play.
    std::vector<std::string> tracks;
    /// Output volume 0..1.
    float volume = 0.5f;
    bool loop = false;
    /// True: positional (fully 3D); false: plain 2D.
    bool local = true;
    /// A music definition with this flag is not started by the level's music switch.
    bool multiplicity = false;
    /// x = minimum, y = maximum distance of the 3D fall-off, metres.
    Engine::Vector2 dist{0.1f, 150.0f};
    /// Lower is more important.
    int32_t priority = 129;

    void Reflect(Engine::FieldVisitor& v) {
        v("name", name);
        v("type", type);
        v("tracks", tracks);
        v("volume", volume);
        v("loop", loop);
        v("local", local);
        v("multiplicity", multiplicity);
        v("dist", dist);
        v("priority", priority);
    }
};
