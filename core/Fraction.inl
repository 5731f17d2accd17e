#pragma once
// Inline members of Fraction and the faction table (included at the end of Fraction.h).

#include <string>

#include "core/IFractional.h"
#include "loggers/Debug.h"

namespace QUILLMARK {

namespace detail {
/// The process-wide faction table that FractionsManager fills when it starts.
inline std::map<Fraction::StandardFractions, Fraction>& FractionsTable() {
    static std::map<Fraction::StandardFractions, Fraction> table;
    return table;
}

inline std::string MemberName(Fraction::StandardFractions value) { return std::string(Engine::EnumToString(value)); }

inline float SortIndexOfName(const std::string& name) {
    Fraction::StandardFractions value{};
    return Engine::EnumFromString(name, value) ? static_cast<float>(value) : -1.0f;
}
}  // namespace detail

inline Fraction::RelationContainer::RelationContainer(StandardFractions fraction, Relation defaultRelation)
    : name(detail::MemberName(fraction)), eName(fraction), relation(defaultRelation) {}

inline float Fraction::RelationContainer::SortIndex() const { return detail::SortIndexOfName(name); }

inline Fraction::Fraction(StandardFractions fractionName) : name(detail::MemberName(fractionName)), eName(fractionName) {}

inline Fraction::Fraction(const Fraction& f, std::map<StandardFractions, RelationContainer> dict)
    : name(f.name), eName(f.eName), relationDict(std::move(dict)), relations(f.relations) {}

inline Fraction::Relation Fraction::RelationTo(StandardFractions other) const {
    auto it = relationDict.find(other);
    if (it == relationDict.end()) {
        // Authored data is meant to relate every faction to every other; a gap must not bring the
        // game down, so it counts as Neutral (no damage) and is reported.
        Core::Loggers::Debug::LogError("Fraction [RelationTo] \"" + name + "\" has no relation to \"" +
                                       detail::MemberName(other) +
                                       "\"; add it to the faction's relations in the FractionsManager");
        return Relation::Neutral;
    }
    return it->second.relation;
}

inline Fraction::Relation Fraction::RelationTo(const IFractional& f) const {
    const Fraction* other = f.GetFraction();
    return other ? RelationTo(other->eName) : Relation::Neutral;
}

inline bool Fraction::CanDamage(const Fraction& f) {
    r = RelationTo(f.eName);
    return AllowsDamage(r);
}

inline bool Fraction::CanDamage(const IFractional* f) {
    r = f ? RelationTo(*f) : RelationTo(StandardFractions::NonFractional);
    return AllowsDamage(r);
}

inline float Fraction::SortIndex() const { return detail::SortIndexOfName(name); }

inline void Fraction::UpdateRelations(const std::vector<Fraction>& fractions, Relation defaultRelation) {
    for (const Fraction& other : fractions) {
        bool named = false;
        for (const RelationContainer& container : relations) named = named || container.name == other.name;
        if (named) continue;
        relations.emplace_back(other.eName, other.eName == eName ? Relation::OnePart : defaultRelation);
    }
}

}  // namespace QUILLMARK
