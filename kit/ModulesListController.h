#pragma once
// Updates an authored list of modules every frame, in list order. A module listed twice is
// updated once (one error line names the second entry); missing entries are reported once and
// skipped.

#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "kit/BaseModule.h"

namespace QUILLMARK::BaseControllers {

class ModulesListController : public Engine::Component {
public:
    /// Authored: the modules to update.
    std::vector<Engine::Ref<BaseModule>> modules;

    /// `authored` without repeated and missing entries, each problem reported in one error line
    /// naming `owner` and the entry.
    static std::vector<Engine::Ref<BaseModule>> UniqueModules(const std::vector<Engine::Ref<BaseModule>>& authored,
                                                              const std::string& owner);

    void Start() override;
    void Update() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    std::vector<Engine::Ref<BaseModule>> driven_;
};

}  // namespace QUILLMARK::BaseControllers
