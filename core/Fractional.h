#pragma once
// Base component of every member of a faction (every field object): its authored faction, and
// whether it may damage another member, answered from the faction table.

#include "engine/scene/Component.h"
#include "engine/reflection/Reflection.h"
#include "core/Fraction.h"
#include "core/FractionsManager.h"
#include "core/IFractional.h"

namespace QUILLMARK {

class Fractional : public Engine::Component, public IFractional {
public:
    /// The faction this object belongs to; authored.
    Fraction::StandardFractions fraction = Fraction::StandardFractions::NonFractional;

    Engine::Transform& GetTransform() override { return transform(); }
    /// The table's entry for `fraction`; nullptr (one error line) when the table lacks it.
    const Fraction* GetFraction() const override { return FractionsManager::GetFractionByEName(fraction); }
    /// Joins `f`'s faction.
    void SetFraction(const Fraction& f) override { fraction = f.eName; }
    /// This object's faction's relation to `f`'s faction is Attack or Afraid; nullptr stands for
    /// NonFractional. False, with an error line, when the table lacks a faction.
    bool CanDamage(const IFractional* f) const override {
        const Fraction* own = GetFraction();
        if (!own) return false;
        return Fraction::AllowsDamage(f ? own->RelationTo(*f) : own->RelationTo(Fraction::StandardFractions::NonFractional));
    }
    bool CanDamage(const Fraction& f) const override {
        const Fraction* own = GetFraction();
        return own && Fraction::AllowsDamage(own->RelationTo(f));
    }

    /// Chooses the faction at authoring time; nothing in the base.
    virtual void SelectDefaultFraction() {}
    /// Authoring-time check: SelectDefaultFraction.
    void OnValidate() override { SelectDefaultFraction(); }
    void Reflect(Engine::FieldVisitor& v) override {
        Engine::Component::Reflect(v);
        v("fraction", fraction);
    }
};

}  // namespace QUILLMARK
