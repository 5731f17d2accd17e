#pragma once
// A set of root objects that load and unload together.

#include <string>
#include <vector>

namespace Engine {

class GameObject;

class Scene {
public:
    enum class Kind {
        Level,             // loaded from the build order
        KeptAcrossLoads,   // objects marked to survive scene loads
        Templates,         // template roots: never active, outside every scene
    };

    Scene(Kind kind, std::string name, int buildIndex) : kind_(kind), name_(std::move(name)), buildIndex_(buildIndex) {}

    Kind GetKind() const { return kind_; }
    const std::string& Name() const { return name_; }
    /// Position in the build order; -1 for scenes that are not part of it.
    int BuildIndex() const { return buildIndex_; }
    /// Objects in a live scene may be active; a scene being loaded or a template store is not live.
    bool IsLive() const { return live_; }
    const std::vector<GameObject*>& Roots() const { return roots_; }

private:
    friend class World;
    friend class Transform;
    friend class SceneManager;

    Kind kind_;
    std::string name_;
    int buildIndex_;
    bool live_ = false;
    std::vector<GameObject*> roots_;
};

}  // namespace Engine
