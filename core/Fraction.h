#pragma once
// A faction ("fraction") and its relations to the other factions. The relation to a faction
// decides whether members of this one may damage members of that one. Every field object is a
// faction member (FieldObject derives from Fractional), so the factions live with the game spine;
// the kit's damage, stun and shock waves read them.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/reflection/Reflection.h"

namespace QUILLMARK {

class IFractional;

class Fraction {
public:
    enum class StandardFractions : int32_t { NonFractional = 0, FreeUnits = 1, PredatorPlants = 2, PredatorUnits = 3, PlayerUnits = 4 };
    enum class Relation : int32_t { OnePart = 0, Friendly = 1, Neutral = 2, Attack = 3, Afraid = 4 };

    /// How this faction stands to one other faction.
    struct RelationContainer {
        /// The other faction's member name.
        std::string name;
        StandardFractions eName = StandardFractions::NonFractional;
        Relation relation = Relation::Neutral;

        RelationContainer() = default;
        RelationContainer(StandardFractions fraction, Relation defaultRelation);

        /// The numeric value of the member named by `name`; -1 for an unknown name.
        float SortIndex() const;

        void Reflect(Engine::FieldVisitor& v) {
            v("name", name);
            v("eName", eName);
            v("relation", relation);
        }
    };

    /// The faction's member name.
    std::string name;
    StandardFractions eName = StandardFractions::NonFractional;
    /// Relations by the other faction, built from `relations` when the manager starts.
    std::map<StandardFractions, RelationContainer> relationDict;
    /// Authored relations to the other factions; the first container naming a faction counts.
    std::vector<RelationContainer> relations;

    Fraction() = default;
    /// A faction with no relations yet.
    explicit Fraction(StandardFractions fractionName);
    /// A copy of `f`'s name and relations with the look-up table `dict`.
    Fraction(const Fraction& f, std::map<StandardFractions, RelationContainer> dict);

    /// Relation values that allow damage: Attack and Afraid.
    static bool AllowsDamage(Relation relation) { return relation == Relation::Attack || relation == Relation::Afraid; }

    /// The relation to `f`'s faction. A faction missing from relationDict is reported once per
    /// call and counts as Neutral.
    Relation RelationTo(const Fraction& f) const { return RelationTo(f.eName); }
    /// The same for an object's faction; an object whose faction is not in the table is reported
    /// and counts as Neutral.
    Relation RelationTo(const IFractional& f) const;
    /// The relation to a faction by member.
    Relation RelationTo(StandardFractions other) const;

    /// Whether this faction may damage `f`; remembers the relation (LastRelation).
    bool CanDamage(const Fraction& f);
    /// The same for an object; nullptr stands for the faction NonFractional.
    bool CanDamage(const IFractional* f);
    /// The relation found by the last CanDamage; Neutral before the first.
    Relation LastRelation() const { return r; }

    /// The numeric value of the member named by `name`; -1 for an unknown name.
    float SortIndex() const;

    /// Appends a container for each faction of `fractions` not named in `relations` yet: OnePart
    /// for this faction itself, `defaultRelation` for the others.
    void UpdateRelations(const std::vector<Fraction>& fractions, Relation defaultRelation);

    void Reflect(Engine::FieldVisitor& v) {
        v("name", name);
        v("eName", eName);
        v("relations", relations);
    }

private:
    Relation r = Relation::Neutral;
};

}  // namespace QUILLMARK

template <>
struct Engine::EnumNames<QUILLMARK::Fraction::StandardFractions> {
    using E = QUILLMARK::Fraction::StandardFractions;
    static constexpr std::array<std::pair<E, const char*>, 5> values{{
        {E::NonFractional, "NonFractional"}, {E::FreeUnits, "FreeUnits"}, {E::PredatorPlants, "PredatorPlants"},
        {E::PredatorUnits, "PredatorUnits"}, {E::PlayerUnits, "PlayerUnits"},
    }};
};

template <>
struct Engine::EnumNames<QUILLMARK::Fraction::Relation> {
    using E = QUILLMARK::Fraction::Relation;
    static constexpr std::array<std::pair<E, const char*>, 5> values{{
        {E::OnePart, "OnePart"}, {E::Friendly, "Friendly"}, {E::Neutral, "Neutral"}, {E::Attack, "Attack"},
        {E::Afraid, "Afraid"},
    }};
};

#include "core/Fraction.inl"
