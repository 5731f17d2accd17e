/*
 * Supplies the channel texts that callers pass to the logging calls, where the text is printed in
 * brackets and compared with the mute list. Both uses work on the text itself, so a mute entry has
 * to hold the value and not the constant's identifier.
 */
#pragma once
// Channel names of the core modules.

#include <array>
#include <string_view>

#include "loggers/ILoggerChannels.h"

namespace Core::Loggers {

/// Channel name constants; OnlyCoreChannels lists the core ones.
class CoreLoggerChannels : public ILoggerChannels {
public:
    static constexpr const char* Core = "CORE";
    static constexpr const char* CoreAction = "C_ACTION";
    static constexpr const char* EventSystem = "EVENT";
    static constexpr const char* AssetBundleApi = "ASSETS";
    static constexpr const char* ConsoleApi = "CONSOLE";
    static constexpr const char* LocalizationApi = "LOCALE";
    static constexpr const char* LocalNotificationApi = "LOCAL_PUSH";
    static constexpr const char* PaymentApi = "PAYMENTS";
    // The text differs from the identifier here: lines start with "[CRM] ", and only a mute entry
    // "CRM" silences them.
    static constexpr const char* RemotePushApi = "CRM";
    static constexpr const char* ServerApi = "SERVER";
    // Mute entries match whole names, so muting "SERVER" leaves this channel audible.
    static constexpr const char* ServerSyncApi = "SERVER-SYNC";
    static constexpr const char* SocialApi = "SOCIAL";
    static constexpr const char* SoundApi = "SOUND";
    static constexpr const char* TrackingApi = "TRACKING";
    static constexpr const char* MTMTrackingApi = "MTM";
    static constexpr const char* Popups = "POPUPS";
    static constexpr const char* StateMachineDefaultChannel = "STATE_MACHINE";
    static constexpr const char* SequenceCommand = "SEQUENCE";
    static constexpr const char* JSONWorker = "JSON";
    // A new constant does not join OnlyCoreChannels by itself. The array size is fixed at 15, so
    // it must grow along with the list.
    static constexpr const char* TK2D = "TK2D";

    /// The core channels in order; EVENT, SERVER, SERVER-SYNC, POPUPS and JSON are not among them.
    static constexpr std::array<std::string_view, 15> OnlyCoreChannels{
        Core,       CoreAction,  AssetBundleApi, ConsoleApi,    LocalizationApi,
        LocalNotificationApi, PaymentApi, RemotePushApi, SocialApi, SoundApi,
        TrackingApi, MTMTrackingApi, StateMachineDefaultChannel, SequenceCommand, TK2D};
};

}  // namespace Core::Loggers
