#pragma once
// The stored text of a default player profile, exactly as the game writes it.

#include <string>

namespace TestSupport {

inline const std::string DEFAULT_PROFILE_TEXT =
    R"({"name":"Player","version":0,"sessionNumber":0,"currentLevel":1,"AttemptNumPassLevel":0,"coinsCount":0,)"
    R"("fruitsCount":0,"openedBonusLevelsCount":-1,"lastApplicationWorkTime":0,"numberMaxPassedLevel":"-1",)"
    R"("quenbyUserId":"","autorunOn":true,"soundsOn":true,"musicOn":true,"items":[],"wasFirstLaunch":false,)"
    R"("wasFirstNonTutorialBuildingBuild":false,"tutorialStartTipWasShow":false,"firstSkinNotificationWasShow":false,)"
    R"("FernhollowTipWasShow":false,"FernhollowTutorialContinue":false,"firstSkinsMenuWasOpen":false,)"
    R"("currentLevelCategoryName":""})";

}  // namespace TestSupport
