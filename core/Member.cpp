/*
 * Boots the game: Awake makes sure a profile is loaded, Start brings up analytics and may open
 * scene 1, and WaitAndLoad is a delayed way to that scene.
 */
#include "core/Member.h"

#include "data/InternalMember.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/reflection/Reflection.h"
#include "engine/scene/SceneManager.h"
#include "services/GameAnalytics.h"
#include "services/PublisherAnalytics.h"

ENGINE_REGISTER_COMPONENT(Member);

bool Member::firstSessionStart = true;

void Member::Awake() {
    if (!InternalMember::playerInfo) InternalMember::LoadData();
}

void Member::Start() {
    GameAnalytics::Initialize();
    PublisherAnalytics::GameStart();
    if (loadFirstLevel) GetWorld().Scenes().LoadScene(1);
}

void Member::Reflect(Engine::FieldVisitor& v) {
    SceneSingleton<Member>::Reflect(v);
    v("loadFirstLevel", loadFirstLevel);
}

Engine::Coroutine Member::WaitAndLoad() {
    // Scene 1 opens a frame later on this path, and loadFirstLevel is not consulted.
    co_await Engine::NextFrame();
    PublisherAnalytics::GameStart();
    GetWorld().Scenes().LoadScene(1);
}
