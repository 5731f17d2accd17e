#pragma once
// Holds the authored factions of a level and, when it is created, builds the faction table that
// every Fractional looks its faction up in. The table is emptied when the level field is cleared
// ("DestroingGameField") and stays empty until the next manager starts.

#include <map>
#include <vector>

#include "core/FieldManager.h"
#include "core/Fraction.h"
#include "loggers/Debug.h"

namespace Utilities {
class GameEvent;
}

namespace QUILLMARK {

class FractionsManager : public FieldManager<FractionsManager> {
public:
    /// Authored: one entry per faction.
    std::vector<Fraction> fractions;
    /// Authored default relation per faction, by position in `fractions`.
    std::vector<Fraction::Relation> standartRelations;

    /// The faction table by faction, shared by the whole process.
    static inline std::map<Fraction::StandardFractions, Fraction>& fractionsDict = detail::FractionsTable();

    /// The faction's entry in the table; nullptr (one error line) when it is not there.
    static const Fraction* GetFractionByEName(Fraction::StandardFractions e) {
        auto it = fractionsDict.find(e);
        if (it == fractionsDict.end()) {
            Core::Loggers::Debug::LogError("FractionsManager [GetFractionByEName] \"" + detail::MemberName(e) +
                                           "\" is not in the faction table; add it to the scene's FractionsManager "
                                           "(the table is empty before one starts and after the field is cleared)");
            return nullptr;
        }
        return &it->second;
    }

    /// Builds each faction's relationDict from its relations (the first container naming a
    /// faction counts) and puts the faction into the table, replacing an older entry. Returns true.
    bool Init();

    /// Builds the table.
    void Awake() override;
    /// Listens for "DestroingGameField".
    void Start() override;
    /// Empties the faction table.
    void OnFieldClearing(GameField* field) override;
    /// Completes the authored data: an entry and a default relation (Neutral) for every faction,
    /// each faction related to every other, the list sorted by faction.
    void OnValidate() override;
    void Reflect(Engine::FieldVisitor& v) override;

private:
    void OnDestroyingGameField(Utilities::GameEvent& event);
};

}  // namespace QUILLMARK
