// Factions: the relation table decides who may damage whom; the manager builds the table when it
// is created, completes sparse authored data at authoring time and empties the table when the
// level field is cleared.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/FieldObject.h"
#include "events/Constants.h"
#include "events/EventManager.h"
#include "core/Fractional.h"
#include "core/FractionsManager.h"
#include "support/LogCapture.h"
#include "support/WorldFixture.h"

using QUILLMARK::Fraction;
using QUILLMARK::Fractional;
using QUILLMARK::FractionsManager;
using Relation = Fraction::Relation;
using SF = Fraction::StandardFractions;

namespace {

// Relations are appended in the order given and duplicates are kept, because some tests depend on
// which container comes first. The lookup table relationDict is not filled here; that is the
// manager's work.
Fraction Faction(SF e, std::vector<std::pair<SF, Relation>> relations) {
    Fraction f(e);
    for (const auto& [other, relation] : relations) f.relations.emplace_back(other, relation);
    return f;
}

// The faction table and the manager instance are static and outlive a test. Both are therefore
// reset before and after each one, or a faction left behind could answer a lookup that ought to
// fail.
class FractionsTest : public TestSupport::WorldFixture {
protected:
    void SetUp() override {
        world.MakeCurrent();
        FractionsManager::fractionsDict.clear();
        FractionsManager::Delete();
    }
    void TearDown() override {
        // The static state is dropped while the world still exists; the world is shut down last.
        FractionsManager::fractionsDict.clear();
        FractionsManager::Delete();
        world.Shutdown();
    }

    /// A manager created with these factions (filled before it wakes up).
    FractionsManager* Manager(std::vector<Fraction> fractions) {
        Engine::GameObject* holder = world.CreateGameObject("FractionsManager");
        // A component added to an active object would wake at once and build the table from an
        // empty list. The holder is switched on only after the factions are in place.
        holder->SetActive(false);
        auto* manager = holder->AddComponent<FractionsManager>();
        manager->fractions = std::move(fractions);
        holder->SetActive(true);
        return manager;
    }
    Fractional* Member(SF fraction) {
        auto* member = world.CreateGameObject("member")->AddComponent<Fractional>();
        // The faction is set after the component was added to an active object. That works because
        // a member looks up its faction when asked and does not fix it at creation.
        member->fraction = fraction;
        return member;
    }
};

// Runs through the five relations from predator to player. The way back stays Neutral throughout,
// so the player may not damage the predator even in the pass where the predator attacks.
TEST_F(FractionsTest, OnlyAttackAndAfraidAllowDamage) {
    const Relation all[] = {Relation::OnePart, Relation::Friendly, Relation::Neutral, Relation::Attack, Relation::Afraid};
    for (const Relation relation : all) {
        SCOPED_TRACE(std::string(Engine::EnumToString(relation)));
        // Each pass starts with an empty table, so a manager that failed to build could not pass
        // the checks with the entries of the pass before.
        FractionsManager::fractionsDict.clear();
        Manager({Faction(SF::PredatorUnits, {{SF::PredatorUnits, Relation::OnePart}, {SF::PlayerUnits, relation}}),
                 Faction(SF::PlayerUnits, {{SF::PlayerUnits, Relation::OnePart}, {SF::PredatorUnits, Relation::Neutral}})});
        const bool expected = relation == Relation::Attack || relation == Relation::Afraid;
        Fractional* predator = Member(SF::PredatorUnits);
        Fractional* player = Member(SF::PlayerUnits);

        EXPECT_EQ(predator->CanDamage(player), expected);
        EXPECT_FALSE(player->CanDamage(predator)) << "relations are one-sided";
        EXPECT_EQ(predator->CanDamage(*player->GetFraction()), expected);

        // A copy, so that the relation it remembers is not written into the shared table.
        Fraction predatorFaction = *FractionsManager::GetFractionByEName(SF::PredatorUnits);
        EXPECT_EQ(predatorFaction.RelationTo(*player), relation);
        // RelationTo above only reads. CanDamage is what stores the relation it found, which is
        // why LastRelation changes after the next call and not before.
        EXPECT_EQ(predatorFaction.LastRelation(), Relation::Neutral) << "nothing computed yet";
        EXPECT_EQ(predatorFaction.CanDamage(player), expected);
        EXPECT_EQ(predatorFaction.LastRelation(), relation);
        EXPECT_EQ(predatorFaction.CanDamage(*player->GetFraction()), expected);
    }
}

TEST_F(FractionsTest, TheFirstContainerNamingAFactionWins) {
    // Both factions name the other one twice. The plants list Attack and then Friendly, so Attack
    // holds; the free units list Afraid and then Attack, so Afraid holds.
    Manager({Faction(SF::PredatorPlants, {{SF::FreeUnits, Relation::Attack}, {SF::FreeUnits, Relation::Friendly},
                                          {SF::PredatorPlants, Relation::OnePart}}),
             Faction(SF::FreeUnits, {{SF::FreeUnits, Relation::OnePart}, {SF::PredatorPlants, Relation::Afraid},
                                     {SF::PredatorPlants, Relation::Attack}})});
    const Fraction* plants = FractionsManager::GetFractionByEName(SF::PredatorPlants);
    const Fraction* free = FractionsManager::GetFractionByEName(SF::FreeUnits);
    ASSERT_TRUE(plants && free);
    EXPECT_EQ(plants->RelationTo(*free), Relation::Attack);
    EXPECT_EQ(free->RelationTo(*plants), Relation::Afraid);
    // Three containers but two different factions: the repeated FreeUnits adds no entry.
    EXPECT_EQ(plants->relationDict.size(), 2u);
}

TEST_F(FractionsTest, InitMapsOnlyFactionsOfTheManagerAndReplacesOlderEntries) {
    // The player names three factions and the manager knows two of them, so the relation to
    // PredatorUnits is left out and two entries remain.
    FractionsManager* manager =
        Manager({Faction(SF::PlayerUnits, {{SF::PlayerUnits, Relation::OnePart}, {SF::FreeUnits, Relation::Attack},
                                           {SF::PredatorUnits, Relation::Attack}}),
                 Faction(SF::FreeUnits, {{SF::PlayerUnits, Relation::Friendly}})});
    const Fraction* player = FractionsManager::GetFractionByEName(SF::PlayerUnits);
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->relationDict.size(), 2u) << "PredatorUnits is not one of the manager's factions";
    EXPECT_FALSE(player->relationDict.contains(SF::PredatorUnits));
    EXPECT_EQ(manager->fractions[0].relationDict.size(), 2u) << "the list entry keeps its table too";

    // A second build with a changed relation replaces the faction's entry.
    manager->fractions[0].relations[1].relation = Relation::Neutral;
    // Editing the list does not touch the table. The change from Attack to Neutral counts only
    // once Init has run again.
    EXPECT_TRUE(manager->Init());
    // Looked up afresh and not read through the older player pointer, which was taken before the
    // rebuild replaced the entry.
    EXPECT_EQ(FractionsManager::GetFractionByEName(SF::PlayerUnits)->RelationTo(SF::FreeUnits), Relation::Neutral);
    // Still two: a rebuild replaces entries and does not add to them.
    EXPECT_EQ(FractionsManager::fractionsDict.size(), 2u);
}

TEST_F(FractionsTest, NoObjectCountsAsTheNonFractionalFaction) {
    // NonFractional has to be in the list even without relations of its own. Init drops relations
    // to factions the manager does not have, so the Attack toward it would otherwise be lost.
    Manager({Faction(SF::NonFractional, {}),
             Faction(SF::PredatorUnits, {{SF::NonFractional, Relation::Attack}, {SF::PlayerUnits, Relation::Neutral}})});
    Fractional* predator = Member(SF::PredatorUnits);
    // The cast picks the overload that takes a member; the other one takes a faction.
    EXPECT_TRUE(predator->CanDamage(static_cast<const QUILLMARK::IFractional*>(nullptr)));
    Fraction faction = *predator->GetFraction();
    EXPECT_TRUE(faction.CanDamage(static_cast<const QUILLMARK::IFractional*>(nullptr)));
    EXPECT_EQ(faction.LastRelation(), Relation::Attack);
}

TEST_F(FractionsTest, GapsInTheTableAreReportedAndAllowNoDamage) {
    // Capturing starts before the manager is created, so messages from building the table would be
    // caught as well.
    TestSupport::LogCapture log;
    Manager({Faction(SF::PredatorUnits, {{SF::PredatorUnits, Relation::OnePart}, {SF::PlayerUnits, Relation::Attack}})});
    Fractional* predator = Member(SF::PredatorUnits);
    Fractional* player = Member(SF::PlayerUnits);  // its faction is not in the table
    // FreeUnits is missing from the table just like PlayerUnits, so this member has no faction to
    // be found either.
    Fractional* stranger = Member(SF::FreeUnits);

    EXPECT_EQ(player->GetFraction(), nullptr);
    // Here the attacker's own faction is missing. That ends in a plain false, as a missing target
    // does.
    EXPECT_FALSE(player->CanDamage(predator));
    // The Attack toward PlayerUnits is authored, yet it gives no permission while PlayerUnits
    // itself is not in the table.
    EXPECT_FALSE(predator->CanDamage(player)) << "the target's faction can't be looked up";
    // The faction is handed over directly, so no lookup of the target can fail. What decides here
    // is the missing relation.
    EXPECT_FALSE(predator->CanDamage(Fraction(SF::FreeUnits))) << "no relation to FreeUnits";
    EXPECT_FALSE(predator->CanDamage(stranger));
    // Several of the calls above can report the same gap, so the test asks for at least one
    // message and not for an exact number.
    EXPECT_GE(log.CountContaining("\"PlayerUnits\" is not in the faction table"), 1);
    EXPECT_GE(log.CountContaining("\"PredatorUnits\" has no relation to \"FreeUnits\""), 1);
}

// The free units start with one container, for PlayerUnits. The update goes through the list in
// order and appends what is missing: NonFractional with the default, then FreeUnits itself with
// OnePart. That makes 3, with the authored one still first.
TEST_F(FractionsTest, UpdateRelationsGivesTheOwnEntryOnePartWhateverTheDefault) {
    const std::vector<Fraction> all = {Fraction(SF::NonFractional), Fraction(SF::FreeUnits), Fraction(SF::PlayerUnits)};
    for (const Relation fallback : {Relation::Attack, Relation::OnePart, Relation::Friendly}) {
        SCOPED_TRACE(std::string(Engine::EnumToString(fallback)));
        Fraction free = Faction(SF::FreeUnits, {{SF::PlayerUnits, Relation::Afraid}});
        free.UpdateRelations(all, fallback);
        ASSERT_EQ(free.relations.size(), 3u);
        EXPECT_EQ(free.relations[0].eName, SF::PlayerUnits);
        EXPECT_EQ(free.relations[0].relation, Relation::Afraid) << "an authored container is kept";
        EXPECT_EQ(free.relations[1].name, "NonFractional");
        EXPECT_EQ(free.relations[1].relation, fallback);
        EXPECT_EQ(free.relations[2].name, "FreeUnits");
        EXPECT_EQ(free.relations[2].relation, Relation::OnePart);
        // Data may be validated many times, so a repeated update must find all factions present
        // and leave the list alone.
        free.UpdateRelations(all, fallback);
        EXPECT_EQ(free.relations.size(), 3u) << "a second call adds nothing";
    }
}

// Two factions are authored and three are missing, so validation has to bring both lists to five
// and give each faction a relation to all five.
TEST_F(FractionsTest, ValidationCompletesSparseAuthoredDataAndSortsByFaction) {
    Engine::GameObject* holder = world.CreateGameObject("FractionsManager");
    holder->SetActive(false);
    auto* manager = holder->AddComponent<FractionsManager>();
    manager->fractions = {Faction(SF::PlayerUnits, {{SF::PredatorUnits, Relation::Afraid}}), Fraction(SF::FreeUnits)};
    // Defaults by position before sorting: PlayerUnits (first) attacks, FreeUnits (second) is friendly.
    manager->standartRelations = {Relation::Attack, Relation::Friendly};
    // Runs while the holder is still inactive, so the data is complete before the table is built
    // from it.
    manager->OnValidate();

    ASSERT_EQ(manager->fractions.size(), 5u);
    ASSERT_EQ(manager->standartRelations.size(), 5u);
    // The defaults are not sorted along with the factions. Index 4 now belongs to PlayerUnits,
    // whose default was Attack from position 0, yet the value here is the Neutral that filled the
    // gap.
    EXPECT_EQ(manager->standartRelations[4], Relation::Neutral);
    for (size_t i = 0; i < manager->fractions.size(); ++i) {
        const Fraction& f = manager->fractions[i];
        // The faction values run from 0 to 4 without a gap, so after sorting a faction's position
        // equals its value.
        EXPECT_EQ(static_cast<size_t>(f.eName), i) << "sorted by faction";
        EXPECT_EQ(f.name, std::string(Engine::EnumToString(f.eName)));
        EXPECT_EQ(f.relations.size(), 5u) << f.name;
    }
    // Waking the manager builds the table that the lookups below read.
    holder->SetActive(true);
    const Fraction* player = FractionsManager::GetFractionByEName(SF::PlayerUnits);
    const Fraction* free = FractionsManager::GetFractionByEName(SF::FreeUnits);
    const Fraction* plants = FractionsManager::GetFractionByEName(SF::PredatorPlants);
    ASSERT_TRUE(player && free && plants);
    // The authored Afraid survives although the player's default is Attack. The default only fills
    // gaps, as it does for FreeUnits in the next check.
    EXPECT_EQ(player->RelationTo(SF::PredatorUnits), Relation::Afraid);
    EXPECT_EQ(player->RelationTo(SF::FreeUnits), Relation::Attack);
    EXPECT_EQ(player->RelationTo(SF::PlayerUnits), Relation::OnePart);
    EXPECT_EQ(free->RelationTo(SF::PlayerUnits), Relation::Friendly);
    // The plants were added by validation, so they carry the Neutral that filled up the defaults.
    EXPECT_EQ(plants->RelationTo(SF::PlayerUnits), Relation::Neutral);
    EXPECT_EQ(plants->RelationTo(SF::PredatorPlants), Relation::OnePart);
}

TEST_F(FractionsTest, ClearingTheFieldEmptiesTheTableUntilTheNextManagerStarts) {
    // This fixture brings no event manager of its own, and the event below needs one.
    world.CreateGameObject("EventManager")->AddComponent<Utilities::EventManager>();
    FractionsManager* manager = Manager({Fraction(SF::PlayerUnits)});
    Step();  // first update: the manager listens for the field's end
    ASSERT_EQ(FractionsManager::fractionsDict.size(), 1u);
    // The table is checked right after this call with no frame in between, so the manager has to
    // empty it inside the event.
    Utilities::EventManager::Instance()->TriggerEvent(Utilities::Constants::DESTROYING_GAME_FIELD, {manager});
    EXPECT_TRUE(FractionsManager::fractionsDict.empty());

    // Forgets the first manager so that the next one can take its place. The new table then holds
    // FreeUnits alone, with nothing of the old PlayerUnits.
    FractionsManager::Delete();
    Manager({Fraction(SF::FreeUnits)});
    EXPECT_EQ(FractionsManager::fractionsDict.size(), 1u);
    EXPECT_TRUE(FractionsManager::fractionsDict.contains(SF::FreeUnits));
}

TEST_F(FractionsTest, AuthoredJsonNamesFactionsAndRelationsByMember) {
    // A faction may be written by name or by number: the second entry gives 4, which has to read
    // as PlayerUnits. Relations and defaults are given by name.
    const Engine::Json json = Engine::Json::parse(R"({
        "fractions": [
            {"name": "PredatorUnits", "eName": "PredatorUnits",
             "relations": [{"name": "PlayerUnits", "eName": "PlayerUnits", "relation": "Attack"}]},
            {"name": "PlayerUnits", "eName": 4, "relations": []}
        ],
        "standartRelations": ["Neutral", "Afraid"]
    })");
    Engine::ReadContext context;
    Engine::GameObject* holder = world.CreateGameObject("FractionsManager");
    // The holder stays inactive while the JSON is read. The factions are then in place when the
    // manager wakes and builds its table.
    holder->SetActive(false);
    auto* manager = holder->AddComponent<FractionsManager>();
    Engine::FieldVisitor reader = Engine::FieldVisitor::Reader(json, context);
    manager->Reflect(reader);
    // The reader is finished before the errors are counted, so that problems found only at the end
    // are included.
    reader.Finish();
    EXPECT_EQ(context.errorCount, 0);
    ASSERT_EQ(manager->fractions.size(), 2u);
    EXPECT_EQ(manager->fractions[1].eName, SF::PlayerUnits);
    EXPECT_EQ(manager->standartRelations, (std::vector<Relation>{Relation::Neutral, Relation::Afraid}));
    holder->SetActive(true);
    Fractional* predator = Member(SF::PredatorUnits);
    EXPECT_TRUE(predator->CanDamage(*FractionsManager::GetFractionByEName(SF::PlayerUnits)));
}

// The same names are tried on a faction and on a relation container, which have to agree. A name
// that is no member gives -1 and so sorts before the real ones.
TEST_F(FractionsTest, SortIndexIsTheValueOfTheNamedMember) {
    struct Case {
        const char* name;
        float index;
    };
    const Case cases[] = {{"NonFractional", 0.0f}, {"PredatorPlants", 2.0f}, {"PlayerUnits", 4.0f}, {"Nobody", -1.0f}};
    for (const Case& c : cases) {
        Fraction f;
        // Only the name is set and eName keeps its default. An index taken from eName would be the
        // same in all four cases.
        f.name = c.name;
        Fraction::RelationContainer container;
        container.name = c.name;
        EXPECT_EQ(f.SortIndex(), c.index) << c.name;
        EXPECT_EQ(container.SortIndex(), c.index) << c.name;
    }
}

TEST_F(FractionsTest, FieldObjectsAreFactionMembersWithAnAuthoredFaction) {
    Manager({Faction(SF::PredatorPlants, {{SF::PlayerUnits, Relation::Attack}}),
             Faction(SF::PlayerUnits, {{SF::PredatorPlants, Relation::Friendly}})});
    const Engine::Json json = Engine::Json::parse(R"({"caption": "flower", "fraction": "PredatorPlants"})");
    Engine::ReadContext context;
    Engine::GameObject* holder = world.CreateGameObject("Flower");
    // Inactive while its data is read, so the flower does not wake up with the default faction.
    holder->SetActive(false);
    auto* flower = holder->AddComponent<FieldObject>();
    Engine::FieldVisitor reader = Engine::FieldVisitor::Reader(json, context);
    flower->Reflect(reader);
    reader.Finish();
    EXPECT_EQ(context.errorCount, 0);
    EXPECT_EQ(flower->fraction, SF::PredatorPlants);

    // The checks go through the interface, which is how other members see a field object. The
    // flower attacks the player, while the player's Friendly allows no damage in return.
    const QUILLMARK::IFractional* asMember = flower;
    Fractional* player = Member(SF::PlayerUnits);
    EXPECT_TRUE(asMember->CanDamage(player));
    EXPECT_FALSE(player->CanDamage(asMember));
    // The cast makes sure the interface's own GetTransform is asked, and it has to return the
    // transform of the object that holds the flower.
    EXPECT_EQ(&static_cast<QUILLMARK::IFractional*>(flower)->GetTransform(), &holder->transform());
}

}  // namespace
