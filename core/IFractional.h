#pragma once
// What a member of a faction answers: its placement, its faction, and whether it may damage
// another member.

#include "engine/scene/Transform.h"

namespace QUILLMARK {

class Fraction;

class IFractional {
public:
    virtual ~IFractional() = default;
    /// Its placement.
    virtual Engine::Transform& GetTransform() = 0;
    /// Its faction from the faction table; nullptr (one error line) when the table lacks it.
    virtual const Fraction* GetFraction() const = 0;
    /// Joins `f`'s faction.
    virtual void SetFraction(const Fraction& f) = 0;
    /// Its faction's relation to `f`'s is Attack or Afraid.
    virtual bool CanDamage(const IFractional* f) const = 0;
    virtual bool CanDamage(const Fraction& f) const = 0;
};

}  // namespace QUILLMARK
