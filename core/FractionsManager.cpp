/*
 * Turns the authored faction list into the shared table that damage checks read. OnValidate
 * completes the list, Awake copies it into the table through Init, and Start subscribes to the
 * event that GameField::Clear raises, whose handler empties the table. The table holds copies, so
 * later edits to `fractions` reach it only through another Init.
 */
#include "core/FractionsManager.h"

#include <algorithm>

#include "core/GameField.h"
#include "engine/scene/ComponentRegistry.h"
#include "events/Constants.h"
#include "events/EventManager.h"

using QUILLMARK::FractionsManager;
ENGINE_REGISTER_COMPONENT(FractionsManager);

namespace QUILLMARK {

bool FractionsManager::Init() {
    for (Fraction& a : fractions) {
        std::map<Fraction::StandardFractions, Fraction::RelationContainer> dict;
        for (const Fraction& b : fractions) {
            // Relations are matched by name but stored under eName, so a name that differs from
            // the listed faction's leaves that pair out of the dictionary.
            auto first = std::find_if(a.relations.begin(), a.relations.end(),
                                      [&](const Fraction::RelationContainer& c) { return c.name == b.name; });
            if (first != a.relations.end()) dict[b.eName] = *first;
        }
        a.relationDict = std::move(dict);
        // The copy is taken after relationDict is set; the other way round, the table would hold
        // the old dictionary.
        fractionsDict.insert_or_assign(a.eName, a);
    }
    return true;
}

void FractionsManager::Awake() { Init(); }

void FractionsManager::Start() {
    if (Utilities::EventManager* bus = Utilities::EventManager::Instance()) {
        bus->StartListening(Utilities::Constants::DESTROYING_GAME_FIELD,
                            Utilities::GameEventHandler::Bind<&FractionsManager::OnDestroyingGameField>(this));
    }
}

void FractionsManager::OnDestroyingGameField(Utilities::GameEvent& event) {
    OnFieldClearing(event.At(0).Object<GameField>());
}

void FractionsManager::OnFieldClearing(GameField*) { fractionsDict.clear(); }

void FractionsManager::OnValidate() {
    constexpr auto& members = Engine::EnumNames<Fraction::StandardFractions>::values;
    for (const auto& entry : members) {
        // A named copy, not a structured binding: clang 14 can't capture bindings in a lambda.
        const Fraction::StandardFractions member = entry.first;
        const bool present = std::any_of(fractions.begin(), fractions.end(), [&](const Fraction& f) { return f.eName == member; });
        if (!present) fractions.emplace_back(member);
    }
    // Only grows the list, so authored defaults keep their values and positions.
    if (standartRelations.size() < members.size()) standartRelations.resize(members.size(), Fraction::Relation::Neutral);
    for (size_t i = 0; i < fractions.size(); ++i) {
        // The list can be longer than the enum when a faction is entered twice; positions past the
        // defaults get Neutral.
        const Fraction::Relation fallback = i < standartRelations.size() ? standartRelations[i] : Fraction::Relation::Neutral;
        fractions[i].UpdateRelations(fractions, fallback);
    }
    std::stable_sort(fractions.begin(), fractions.end(),
                     [](const Fraction& a, const Fraction& b) { return a.SortIndex() < b.SortIndex(); });
}

void FractionsManager::Reflect(Engine::FieldVisitor& v) {
    Engine::Component::Reflect(v);
    v("fractions", fractions);
    v("standartRelations", standartRelations);
}

}  // namespace QUILLMARK
