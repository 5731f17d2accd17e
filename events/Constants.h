/*
 * Gives code one compile-time name for each text key it shares with the event bus, the scene data
 * and the store. The bus finds an entry by the characters of the name, not by the pointer, so a
 * literal with the same spelling reaches the same handlers as the constant. A raise under another
 * spelling reaches none of them and reports nothing, so a changed value must change wherever the
 * text is written out.
 */
#pragma once
// Shared string constants: event names of the bus, the settings folder and store keys. Event
// names are also the contract with authored scene data, so their spelling is kept as it is.

namespace Utilities {

// Holds only static constexpr members, which are implicitly inline, so the header can be included
// in many source files without a separate definition.
class Constants {
public:
    // --- Event names ---
    static constexpr const char* CAR_OUT_OF_ROAD = "CarOutOfRoad";
    // The value is the key, not the constant's name: whatever uses the text itself must write
    // CollectItemContant letter for letter.
    static constexpr const char* COLLECT_ITEM_CONTENT = "CollectItemContant";
    static constexpr const char* DESTROYING_GAME_FIELD = "DestroingGameField";
    static constexpr const char* GAME_PAUSE_OFF = "GamePauseOff";
    // The pair isn't symmetrical: the text for pausing is just Pause, while its counterpart is
    // GamePauseOff, so neither can be derived from the other.
    static constexpr const char* GAME_PAUSE_ON = "Pause";
    static constexpr const char* LOSE_LEVEL = "LoseLevel";
    static constexpr const char* MINI_MAP_TELEPORT = "MiniMapTeleport";
    static constexpr const char* NEED_MORE_MONSTERS = "NeedMoreMonsters";
    static constexpr const char* ON_APPLICATION_RESOLUTION_CHANGE = "OnApplicationResolutionChange";
    static constexpr const char* ON_CHEST_OPEN = "OnChestOpen";
    static constexpr const char* ON_DESTROY_CURRENT_LEVEL = "OnDestroyCurrentLevel";
    static constexpr const char* ON_FIELD_OBJECT_DESTROY = "OnFieldObjectDestroy";
    static constexpr const char* ON_FIELD_OBJECT_TAKE = "OnFieldObjectTake";
    static constexpr const char* ON_GAME_FIELD_START = "OnGameFieldStart";
    static constexpr const char* ON_GAME_OVER = "OnGameOver";
    static constexpr const char* ON_LEFT_CLICK_IN_MAINMENU = "OnLeftClickInMainMenu";
    static constexpr const char* ON_LOAD_SCENE_DONE = "OnLoadSceneDone";
    // Shorter than the constant: the text has no MainMenu part.
    static constexpr const char* ON_MAIN_MENU_PLAY_LEVEL_BUTTON_CLICK = "OnPlayLevelButtonClick";
    static constexpr const char* ON_MUSIC_BUTTON_CLICK = "OnMusicButtonClick";
    static constexpr const char* ON_NEW_FIELD_OBJECT_CREATE = "OnNewFielObjectCreate";
    static constexpr const char* ON_NEW_LEVEL_GENERATED = "OnNewLevelGenerated";
    static constexpr const char* ON_NEW_UNIT_CREATE = "OnNewUnitCreate";
    static constexpr const char* ON_PAUSE_BUTTON_CLICK = "OnPauseButtonClick";
    static constexpr const char* ON_PLAYER_JUMP = "OnPlayerJump";
    static constexpr const char* ON_PLAYER_UNIT_DIE = "OnPlayerUnitDie";
    static constexpr const char* ON_PLAY_NEXT_LEVEL_CLICK = "OnPlayNextLevelClick";
    static constexpr const char* ON_POLICE_CAR_CRASH = "OnPoliceCarCrash";
    static constexpr const char* ON_POLICE_CAR_START_PURSUIT = "OnPoliceCarStartPursuit";
    // Lookup is case-sensitive: UP is in capitals here but Up in the matching show event.
    static constexpr const char* ON_POPUP_HIDE = "OnPopUPHide";
    static constexpr const char* ON_POPUP_SHOW = "OnPopUpShow";
    static constexpr const char* ON_RESTART_LEVEL_BUTTON_CLICK = "OnRestartLevelButtonClick";
    static constexpr const char* ON_RIGHT_CLICK_IN_MAINMENU = "OnRightClickInMainMenu";
    static constexpr const char* ON_SHOCK_WAVE = "OnShokWave";
    static constexpr const char* ON_START_LOAD_SCENE = "OnStartLoadScene";
    static constexpr const char* ON_STUN = "OnStun";
    static constexpr const char* ON_TOUCH = "OnTouch";
    static constexpr const char* ON_TOUCH_BEGAN = "OnTouchBegan";
    static constexpr const char* ON_VOLUME_BUTTON_CLICK = "OnVolumeButtonClick";
    // The text starts with On although the constant does not, unlike PLAYER_LEVEL_UP below, where
    // the two agree.
    static constexpr const char* PLAYER_CURRENT_MERGE_INDEX_CHANGE = "OnPlayerCurrentMergeIndexChange";
    static constexpr const char* PLAYER_LEVEL_UP = "PlayerLevelUp";
    static constexpr const char* SHOW_TUTORIAL_POPUP = "ShowTutorialPopUp";
    static constexpr const char* SPAWN_SINGLE_ON_AWAKE = "SpawnSingleOnAwake";
    static constexpr const char* WIN_LEVEL = "WinLevel";

    // --- Resources and storage ---
    /// Folder of the settings assets: "Settings/LevelsSettings", "Settings/SoundsSettings".
    static constexpr const char* SCRIPTABLE_OBJECTS = "Settings";
    /// Store key of the player profile.
    static constexpr const char* PLAYER_INFO_KEY_PREFIX = "PlayerInfo";
    /// Store key reserved for level-category progress.
    static constexpr const char* LEVELS_CATEGORY_INFO_KEY_PREFIX = "LevelsCategoryInfo";
};

}  // namespace Utilities
