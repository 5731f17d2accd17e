/*
 * Checks the logger's in-memory history, its shared configuration record and the fixed tables
 * around it: level names, channel names and message colours. Calls enter through ToDeviceConsole,
 * which applies the switch and the verbosity set, trims the history, appends an entry and returns
 * it, or returns an empty optional when nothing was recorded. The logger's state is static, so the
 * tests that change it run on the LogCapture fixture, which resets it before and after. The
 * fixture's captured lines show that the history itself writes nothing to the platform log.
 */
#include "LogCapture.h"
#include "loggers/CoreLoggerChannels.h"
#include "loggers/LogMessager.h"
#include "loggers/LoggerConfigResource.h"

using namespace Core::Loggers;

namespace {

using InternalLoggerTest = LogCapture;

// Runs with the default limit of 20. Trimming comes before the append and starts once the size is
// over limit + 10. Call 31 finds 30 entries, which is not over 30, and makes 31; call 32 finds 31,
// drops ten to 21 and appends, making 22.
TEST_F(InternalLoggerTest, HistoryGrowsToLimitPlusElevenThenDropsTheTenOldest) {
    std::vector<size_t> sizes;
    for (int i = 0; i < 33; ++i) {
        ASSERT_TRUE(InternalLogger::ToDeviceConsole(ErrLevel::Log, "m" + std::to_string(i), "", ""));
        sizes.push_back(InternalLogger::AppLogs().size());
    }
    EXPECT_EQ(sizes[30], 31u);  // 31 entries after 31 calls
    EXPECT_EQ(sizes[31], 22u);  // the 32nd call first drops 10, then appends
    EXPECT_EQ(sizes[32], 23u);
    // The one trim removed m0 to m9, so m10 is now the oldest.
    EXPECT_EQ(InternalLogger::AppLogs().front().Message, "m10");
    EXPECT_EQ(InternalLogger::AppLogs().back().Message, "m32");
    // Nothing is written to the platform log by the history.
    EXPECT_TRUE(lines.empty());
}

TEST_F(InternalLoggerTest, HistoryFollowsTheConfiguredLimit) {
    InternalLogger::SetLogsLimit(2);
    for (int i = 0; i < 14; ++i) InternalLogger::ToDeviceConsole(ErrLevel::Warning, "w", "", "");
    EXPECT_EQ(InternalLogger::AppLogs().size(), 4u);  // 13 entries, then 13 > 12 drops ten, then one more
    InternalLogger::SetLogsLimit(-50);                // a negative limit counts as zero instead of failing
    for (int i = 0; i < 30; ++i) InternalLogger::ToDeviceConsole(ErrLevel::Warning, "w", "", "");
    // With the limit at zero, ten is the threshold: the size climbs to 11, the next call drops ten
    // and appends, leaving 2, and the climb starts again. The check is an upper bound because the
    // final size depends on where in that cycle the loop stops.
    EXPECT_LE(InternalLogger::AppLogs().size(), 11u);
}

// Message keeps the bare text, while StackTrace holds the whole entry: tag, channel in brackets,
// message, newline, trace. For a warning on SOUND that is "[w] " + "[SOUND] " + "started" +
// newline + "at frame 3". An empty channel leaves out its brackets, and the Log level has no tag.
TEST_F(InternalLoggerTest, EntryCarriesTagChannelAndWholeText) {
    struct Case {
        ErrLevel level;
        const char* channel;
        const char* levelStr;
        const char* stackTrace;
    };
    const Case cases[] = {
        {ErrLevel::Log, "", "", "started\nat frame 3"},
        {ErrLevel::Warning, "SOUND", "[w] ", "[w] [SOUND] started\nat frame 3"},
        {ErrLevel::Error, "CORE", "[e] ", "[e] [CORE] started\nat frame 3"},
        {ErrLevel::Exception, "", "[ex] ", "[ex] started\nat frame 3"},
    };
    for (const Case& c : cases) {
        const std::optional<AppLogItem> item = InternalLogger::ToDeviceConsole(c.level, "started", c.channel, "at frame 3");
        // Asserted because the optional is dereferenced in the lines that follow.
        ASSERT_TRUE(item);
        EXPECT_EQ(item->ErrLevel, c.level);
        EXPECT_EQ(item->LevelStr, c.levelStr);
        EXPECT_EQ(item->Channel, c.channel);
        EXPECT_EQ(item->Message, "started");
        EXPECT_EQ(item->StackTrace, c.stackTrace);
        EXPECT_EQ(InternalLogger::AppLogs().back().StackTrace, c.stackTrace);
    }
}

TEST_F(InternalLoggerTest, DisabledLoggerOrFilteredLevelRecordsNothing) {
    // The levels are bit flags, so the set is built with |. Log and Warning are outside it and get
    // filtered.
    InternalLogger::VerbosityLevels = ErrLevel::Error | ErrLevel::Exception;
    EXPECT_FALSE(InternalLogger::ToDeviceConsole(ErrLevel::Log, "x", "", ""));
    EXPECT_FALSE(InternalLogger::ToDeviceConsole(ErrLevel::Warning, "x", "", ""));
    // A combined level must be wholly inside the verbosity set.
    EXPECT_FALSE(InternalLogger::ToDeviceConsole(ErrLevel::Error | ErrLevel::Log, "x", "", ""));
    EXPECT_TRUE(InternalLogger::ToDeviceConsole(ErrLevel::Error | ErrLevel::Exception, "x", "", ""));
    // The mute list is not consulted by the history.
    InternalLogger::MuteChannels().push_back("CORE");
    EXPECT_TRUE(InternalLogger::ToDeviceConsole(ErrLevel::Error, "x", "CORE", ""));
    InternalLogger::SetLoggerEnabled(false);
    EXPECT_FALSE(InternalLogger::ToDeviceConsole(ErrLevel::Error, "x", "", ""));
    // The two entries are the Error | Exception call and the one on the muted CORE channel; the
    // refused calls left nothing behind.
    EXPECT_EQ(InternalLogger::AppLogs().size(), 2u);
}

// These calls leave both the history and the platform log untouched, even with the logger enabled
// and each level in the verbosity set.
TEST_F(InternalLoggerTest, SendErrorKeepsNothing) {
    InternalLogger::SendError(ErrLevel::Error, "x", "CORE", "trace");
    InternalLogger::SendError(AppLogItem{});
    InternalLogger::LogInternal(LogType::Error, "x", "CORE");
    EXPECT_TRUE(InternalLogger::AppLogs().empty());
    EXPECT_TRUE(lines.empty());
}

TEST_F(InternalLoggerTest, LevelNamesAndLogTypeMapping) {
    struct Case {
        ErrLevel level;
        const char* asChar;
        const char* name;
    };
    // Names are given for single levels only. A combination of flags matches none of them and
    // falls back to Log, with an empty tag.
    const Case cases[] = {
        {ErrLevel::Log, "", "Log"},
        {ErrLevel::Warning, "[w] ", "Warning"},
        {ErrLevel::Error, "[e] ", "Error"},
        {ErrLevel::Exception, "[ex] ", "Exception"},
        {ErrLevel::Error | ErrLevel::Warning, "", "Log"},  // any other value
    };
    for (const Case& c : cases) {
        EXPECT_EQ(InternalLogger::ErrLevelToString(c.level, true), c.asChar);
        EXPECT_EQ(InternalLogger::ErrLevelToString(c.level, false), c.name);
    }
    EXPECT_EQ(InternalLogger::LogTypeToErrLevel(LogType::Error), ErrLevel::Error);
    // Assert and Error share one level, so the mapping can't be reversed.
    EXPECT_EQ(InternalLogger::LogTypeToErrLevel(LogType::Assert), ErrLevel::Error);
    EXPECT_EQ(InternalLogger::LogTypeToErrLevel(LogType::Warning), ErrLevel::Warning);
    EXPECT_EQ(InternalLogger::LogTypeToErrLevel(LogType::Exception), ErrLevel::Exception);
    EXPECT_EQ(InternalLogger::LogTypeToErrLevel(LogType::Log), ErrLevel::Log);
    // A value outside the enum falls back to Log instead of failing.
    EXPECT_EQ(InternalLogger::LogTypeToErrLevel(static_cast<LogType>(17)), ErrLevel::Log);
}

// ToString is the short form of an entry: tag, channel in brackets and the first 50 characters of
// the message, with no stack trace.
TEST_F(InternalLoggerTest, AppLogItemPrintsTagChannelAndFiftyCharacters) {
    AppLogItem item;
    item.LevelStr = "[w] ";
    item.Channel = "UI";
    item.Message = "0123456789";
    EXPECT_EQ(item.ToString(), "[w] [UI] 0123456789");
    item.Message = std::string(50, 'a') + std::string(30, 'b');
    EXPECT_EQ(item.ToString(), "[w] [UI] " + std::string(50, 'a'));
    // Characters, not bytes: a 2-byte character is never split.
    item.Message = std::string(49, 'a') + "\xC3\xA9" + "zz";
    // 49 letters and one two-byte character make 50 characters in 51 bytes. A cut at 50 bytes
    // would leave half of that character; this one keeps it whole and drops "zz".
    EXPECT_EQ(item.ToString(), "[w] [UI] " + std::string(49, 'a') + "\xC3\xA9");
    item.LevelStr.clear();
    item.Channel.clear();
    item.Message = "plain";
    // The brackets stay even when the channel is empty, unlike in the entry's StackTrace text,
    // which omits them.
    EXPECT_EQ(item.ToString(), "[] plain");
}

TEST_F(InternalLoggerTest, ConcatJoinsWithoutSeparator) {
    EXPECT_EQ(InternalLogger::Concat(std::vector<std::string>{}), "");
    EXPECT_EQ(InternalLogger::Concat(std::vector<std::string>{"a", "", "bc"}), "abc");
    EXPECT_EQ(InternalLogger::Concat({"x", "y", "z"}), "xyz");
}

TEST_F(InternalLoggerTest, ConfigIsTheResourceRecordWithDefaults) {
    const LoggerConfig defaults;
    EXPECT_EQ(defaults.LogsLimit, 20);
    EXPECT_TRUE(defaults.IsEnabled);
    EXPECT_TRUE(defaults.Muted.empty());
    EXPECT_STREQ(LoggerConfigResource::Path, "Assets/Resources/");
    // Comparing addresses shows there is one shared instance; two equal copies would also pass a
    // comparison by value.
    EXPECT_EQ(&LoggerConfigResource::Instance(), &LoggerConfigResource::Instance());
    // The logger works on the asset's record itself: a change through either shows in the other.
    LoggerConfigResource::GetConfig().LogsLimit = 5;
    EXPECT_EQ(InternalLogger::LogsLimit(), 5);
    InternalLogger::MuteChannels().push_back("TK2D");
    EXPECT_EQ(LoggerConfigResource::Instance().Config.Muted, std::vector<std::string>{"TK2D"});
    // Reinitialising must leave the logger bound to the asset's record, not to a copy, or later
    // changes to one would no longer show in the other.
    InternalLogger::ConfigReInit();
    EXPECT_EQ(&InternalLogger::Config(), &LoggerConfigResource::GetConfig());
}

TEST(CoreLoggerChannelsTest, CoreListHoldsTheCoreChannelsInOrder) {
    const std::vector<std::string_view> expected = {"CORE",     "C_ACTION", "ASSETS", "CONSOLE",       "LOCALE",
                                                    "LOCAL_PUSH", "PAYMENTS", "CRM",    "SOCIAL",        "SOUND",
                                                    "TRACKING", "MTM",      "STATE_MACHINE", "SEQUENCE", "TK2D"};
    // The comparison covers order as well as content, so reordering the core list fails here just
    // as adding or removing a channel does.
    EXPECT_EQ(std::vector<std::string_view>(CoreLoggerChannels::OnlyCoreChannels.begin(),
                                            CoreLoggerChannels::OnlyCoreChannels.end()),
              expected);
    for (const char* outside : {CoreLoggerChannels::EventSystem, CoreLoggerChannels::ServerApi,
                                CoreLoggerChannels::ServerSyncApi, CoreLoggerChannels::Popups,
                                CoreLoggerChannels::JSONWorker}) {
        // The elements are string views, so count compares the text and not the pointers.
        EXPECT_EQ(std::count(expected.begin(), expected.end(), outside), 0) << outside;
    }
    // The channel's text differs from its constant's name, and muting goes by the text.
    EXPECT_STREQ(CoreLoggerChannels::ServerSyncApi, "SERVER-SYNC");
    EXPECT_STREQ(CoreLoggerChannels::JSONWorker, "JSON");
}

TEST(LogMessagerTest, ColoursPerMessageTypeAndSilentPush) {
    using Type = LogMessager::MessageType;
    struct Case {
        Type type;
        const char* system;
        const char* message;
    };
    // The types differ in the system colour alone; the message colour is the same for the four of
    // them. A value outside the enum gives two empty strings.
    const Case cases[] = {{Type::System, "#0069C0", "#000000"},
                          {Type::Debug, "#153850", "#000000"},
                          {Type::Game, "#000000", "#000000"},
                          {Type::Error, "#B80054", "#000000"},
                          {static_cast<Type>(9), "", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(LogMessager::GetColorSystem(c.type), c.system);
        EXPECT_EQ(LogMessager::GetColorMessage(c.type), c.message);
    }
    // Push is called with its default type and with an explicit one, and neither adds to the two
    // static message buffers.
    LogMessager::Push("Module initialized");
    LogMessager::Push("Module destroyed", Type::Error);
    EXPECT_TRUE(LogMessager::systemMessage.empty());
    EXPECT_TRUE(LogMessager::debugMessage.empty());
}

}  // namespace
