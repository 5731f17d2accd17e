#include "core/Member.h"

#include "data/InternalMember.h"
#include "engine/ComponentRegistry.h"
#include "engine/SceneManager.h"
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
    GetWorld().Scenes().LoadScene(1);
}

Engine::Coroutine Member::WaitAndLoad() {
    co_await Engine::NextFrame();
    PublisherAnalytics::GameStart();
    GetWorld().Scenes().LoadScene(1);
}
