/*
 * Tests for loading and saving ratings settings through a Registry backed by a temporary file, and
 * for the supervisor password records. The fixture gives each test its own TempDir and settings
 * path. loaded() reads a fresh RatingsSettings from that file, so a save followed by loaded()
 * checks what actually reached the disk. Password hashing uses a low iteration count, set before
 * any load or save. The tests check that the file never holds the password in plain or base64
 * form, that the file is left at mode 0600, and that a legacy value is migrated only once.
 */
#include "ratings/RatingsSettings.h"
#include "platform/Registry.h"
#include "ratings/RatingsFiles.h"
#include "ratings/SupervisorPassword.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <sys/stat.h>

namespace {

// Registry key for the ratings values. RatingsFile, RatingsOn, MarkPages and AdminPassword are
// written beneath it, and stored limits go under a subkey named after the rating system.
const char* const kKey = "Software\\Corvenhall\\Trellisway\\CurrentRatings";
constexpr int kFastIterations = 1000; // the checks here are many; the strength is not what is tested

class RatingsSettingsTest : public testing::Test {
protected:
    TempDir dir { "tw-ratings" };
    std::string file = dir.file("trellisway.conf");

    // Every load starts from a new Registry on the file, so it sees only what earlier saves
    // flushed there.
    RatingsSettings loaded()
    {
        Registry store(file);
        RatingsSettings settings;
        // Set before load, so any hashing done during load, such as a legacy password migration,
        // also uses the fast count.
        settings.iterations = kFastIterations;
        settings.load(store);
        return settings;
    }

    std::string fileText() const
    {
        std::ifstream in(file);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Returns only the permission bits. A missing file gives 0, which fails every mode check.
    unsigned fileMode() const
    {
        struct stat info { };
        return ::stat(file.c_str(), &info) == 0 ? info.st_mode & 0777 : 0;
    }
};

TEST_F(RatingsSettingsTest, FirstRunTakesTheShippedSystemAndNoPassword)
{
    RatingsSettings settings = loaded();
    EXPECT_EQ(settings.ratingsFile, "BRAMBLEDON.RAT");
    EXPECT_FALSE(settings.hasPassword());
    // The expected first-run state is a default-constructed RatingSwitches.
    EXPECT_EQ(settings.switches, RatingSwitches());
    EXPECT_EQ(settings.system.name, "Brambledon Family Ratings");
    // With no limits stored every category is limited to its min (or 0).
    ASSERT_EQ(settings.limits.categories.size(), settings.system.categories.size());
    for (const RatingCategory& limit : settings.limits.categories)
        EXPECT_EQ(limit.level, 0);
}

TEST_F(RatingsSettingsTest, AMissingOrUnreadableFileNameFallsBackToTheDefault)
{
    // Three names that cannot be used: a file that is not there, a 300-character name and an empty
    // string. Each must still leave the default system loaded.
    for (std::string name : { std::string("nothing-here.rat"), std::string(300, 'x'), std::string() }) {
        Registry store(file);
        store.setString(kKey, "RatingsFile", name);
        store.flush();
        RatingsSettings settings = loaded();
        EXPECT_EQ(settings.system.name, "Brambledon Family Ratings") << name;
    }
}

TEST_F(RatingsSettingsTest, RatingsStayOffWithoutANamedRatingSystem)
{
    const std::string unnamed = dir.file("unnamed.rat");
    // The file exists but parses to a system without a name. Ratings must stay off even though
    // RatingsOn is stored as 1, while MarkPages is still taken from the store.
    std::ofstream(unnamed) << "not a rating system";
    {
        Registry store(file);
        store.setString(kKey, "RatingsFile", unnamed);
        store.setDword(kKey, "RatingsOn", 1);
        store.setDword(kKey, "MarkPages", 1);
        store.flush();
    }
    RatingsSettings settings = loaded();
    EXPECT_TRUE(settings.system.empty());
    EXPECT_FALSE(settings.switches.ratingsOn);
    EXPECT_TRUE(settings.switches.markPages);
}

TEST_F(RatingsSettingsTest, RelativeNamesAreSearchedInTheDataAndSettingsFoldersNotTheWorkingDirectory)
{
    EXPECT_EQ(RatingsFiles::find("BRAMBLEDON.RAT"), TW_SOURCE_DIR "/data/ratings/BRAMBLEDON.RAT");
    EXPECT_EQ(RatingsFiles::find(TW_SOURCE_DIR "/data/ratings/BRAMBLEDON.RAT"),
        TW_SOURCE_DIR "/data/ratings/BRAMBLEDON.RAT");
    // A file of that name in the working directory is not taken.
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    // The working directory moves into the temp dir and is restored below. The EXPECT in between
    // does not return early, so the restore still runs when it fails.
    ASSERT_EQ(chdir(dir.path().c_str()), 0);
    std::ofstream(dir.file("here.rat")) << "((name \"here\"))";
    // find returns an empty string when no search folder holds the name.
    EXPECT_EQ(RatingsFiles::find("here.rat"), "");
    ASSERT_EQ(chdir(cwd), 0);
    const std::vector<std::string> folders = RatingsFiles::searchFolders();
    // The last search folder is the directory that holds the default settings file.
    EXPECT_EQ(folders.back(), Registry::defaultFile().substr(0, Registry::defaultFile().rfind('/')));
}

TEST_F(RatingsSettingsTest, SwitchesAndLimitsRoundTrip)
{
    RatingsSettings settings = loaded();
    // Five switch values in the order of RatingSwitches' members. True and false are mixed, so
    // swapped members would show after the round trip.
    settings.switches = { true, true, false, true, true };
    settings.limits.categories.at(0).level = 2;
    settings.limits.categories.at(1).level = 3;
    {
        Registry store(file);
        // Both saves return 0 on success. The store is scoped so that it is gone before loaded()
        // reads the file again.
        EXPECT_EQ(settings.saveSwitches(store), 0);
        EXPECT_EQ(settings.saveLimits(store), 0);
    }
    RatingsSettings again = loaded();
    EXPECT_EQ(again.switches, settings.switches);
    EXPECT_EQ(again.limits.categories.at(0).level, 2);
    EXPECT_EQ(again.limits.categories.at(1).level, 3);
}

TEST_F(RatingsSettingsTest, StoredLimitsBelowTheMinAndMissingCategories)
{
    RatingsSettings settings = loaded();
    const std::string systemKey = std::string(kKey) + "\\Brambledon Family Ratings";
    {
        Registry store(file);
        // Only the first category has a stored level; it lies below a min.
        store.setDword((systemKey + "\\Conflict").c_str(), "Value", 1);
        store.flush();
    }
    // The min is raised after the first load, so the stored 1 lies below it. With one stored
    // level, loadLimits is expected to keep only that category and lift its level to the min, 2.
    settings.system.categories.at(0).min = 2;
    Registry store(file);
    settings.loadLimits(store);
    ASSERT_EQ(settings.limits.categories.size(), 1u);
    EXPECT_EQ(settings.limits.categories[0].name, "Conflict");
    EXPECT_EQ(settings.limits.categories[0].level, 2);
}

TEST_F(RatingsSettingsTest, PasswordSetCheckedAndChanged)
{
    RatingsSettings settings = loaded();
    Registry store(file);
    std::string password = "Secret";
    // setPassword returns 0 on success and wipes the string it was given.
    ASSERT_EQ(settings.setPassword(store, password), 0);
    EXPECT_TRUE(password.empty()); // wiped
    struct Check {
        std::string entered;
        bool right;
    };
    // Only an exact match passes: a different case, an empty entry or a trailing space is
    // rejected. checkPassword wipes the entered string in every case.
    for (const Check& c : { Check { "Secret", true }, Check { "secret", false }, Check { "", false },
             Check { "Secret ", false } }) {
        std::string entered = c.entered;
        EXPECT_EQ(loaded().checkPassword(entered), c.right) << c.entered;
        EXPECT_TRUE(entered.empty());
    }
    std::string next = "Other";
    ASSERT_EQ(settings.setPassword(store, next), 0);
    std::string old = "Secret";
    std::string fresh = "Other";
    // Fresh loads from the file accept only the new password after a change.
    EXPECT_FALSE(loaded().checkPassword(old));
    EXPECT_TRUE(loaded().checkPassword(fresh));
}

TEST_F(RatingsSettingsTest, ThePasswordCannotBeReadBackAndTheFileIsTheOwnersOnly)
{
    RatingsSettings settings = loaded();
    {
        Registry store(file);
        store.setDword("Software\\Corvenhall\\Trellisway\\Global", "AutoExpand", 1);
        store.flush();
        ::chmod(file.c_str(), 0644);
        std::string password = "Pumpernickel";
        ASSERT_EQ(settings.setPassword(store, password), 0);
    }
    const std::string text = fileText();
    EXPECT_EQ(text.find("Pumpernickel"), std::string::npos);
    // Neither the plain password nor its base64 form may appear in the file; the record carries
    // the "pbkdf2-sha256$" prefix instead.
    Str encoded("Pumpernickel");
    encoded.encode64();
    EXPECT_EQ(text.find(static_cast<const char*>(encoded)), std::string::npos);
    EXPECT_NE(text.find("pbkdf2-sha256$"), std::string::npos);
    EXPECT_EQ(fileMode(), 0600u);
    // Later writes of other settings keep the mode.
    Registry store(file);
    store.setDword("Software\\Corvenhall\\Trellisway\\Global", "AutoExpand", 0);
    EXPECT_EQ(store.flush(), 0);
    EXPECT_EQ(fileMode(), 0600u);
}

TEST_F(RatingsSettingsTest, LegacyPasswordIsMigratedOnce)
{
    {
        Registry store(file);
        // The legacy form stores the base64 of the password under AdminPassword.
        Str encoded("Old Pass");
        encoded.encode64();
        store.setString(kKey, "AdminPassword", static_cast<const char*>(encoded));
        store.flush();
    }
    std::string right = "Old Pass";
    EXPECT_TRUE(loaded().checkPassword(right));
    const std::string text = fileText();
    Str encoded("Old Pass");
    encoded.encode64();
    // After one load the legacy value is gone from the file, and the file is private.
    EXPECT_EQ(text.find(static_cast<const char*>(encoded)), std::string::npos);
    EXPECT_EQ(fileMode(), 0600u);
    // The record is what is read from now on; a legacy value written again
    // by hand beside it is not taken.
    {
        Registry store(file);
        Str other("Another");
        other.encode64();
        store.setString(kKey, "AdminPassword", static_cast<const char*>(other));
        store.flush();
    }
    std::string again = "Old Pass";
    std::string intruder = "Another";
    EXPECT_TRUE(loaded().checkPassword(again));
    EXPECT_FALSE(loaded().checkPassword(intruder));
}

// Passwords up to the prompt's limit survive saving and loading, however
// long; longer ones and empty ones are refused rather than lost.
TEST_F(RatingsSettingsTest, LongPasswordsRoundTripUpToThePromptLimit)
{
    // Each length from this list must still verify after a fresh load from the file, up to and
    // including kMaxPassword.
    for (int length : { 189, 190, 200, RatingsSettings::kMaxPassword }) {
        RatingsSettings settings = loaded();
        Registry store(file);
        std::string password(static_cast<size_t>(length), 'k');
        ASSERT_EQ(settings.setPassword(store, password), 0) << length;
        std::string entered(static_cast<size_t>(length), 'k');
        EXPECT_TRUE(loaded().checkPassword(entered)) << length;
    }
    RatingsSettings settings = loaded();
    Registry store(file);
    std::string tooLong(RatingsSettings::kMaxPassword + 1, 'k');
    // One character past kMaxPassword, and an empty password, are both refused with 1.
    EXPECT_EQ(settings.setPassword(store, tooLong), 1);
    std::string empty;
    EXPECT_EQ(settings.setPassword(store, empty), 1);
}

TEST_F(RatingsSettingsTest, AFailedWriteIsReported)
{
    // A settings file below a regular file cannot be written.
    std::ofstream(dir.file("plain")) << "x";
    // The path puts the settings file below a regular file, so it cannot be created. Both
    // saveSwitches and setPassword must then return nonzero.
    Registry store(dir.file("plain") + "/trellisway.conf");
    RatingsSettings settings;
    settings.iterations = kFastIterations;
    EXPECT_NE(settings.saveSwitches(store), 0);
    std::string password = "x";
    EXPECT_NE(settings.setPassword(store, password), 0);
}

TEST(SupervisorPassword, RecordsAreSaltedAndParsedStrictly)
{
    // Two hashes of the same password with the same count differ, so each record has its own salt,
    // yet both match.
    const std::string a = SupervisorPassword::hash("same", 1000);
    const std::string b = SupervisorPassword::hash("same", 1000);
    EXPECT_NE(a, b);
    EXPECT_TRUE(SupervisorPassword::matches(a, "same"));
    EXPECT_TRUE(SupervisorPassword::matches(b, "same"));
    // Malformed inputs: empty, the prefix alone, a truncated valid record, prefixed records with
    // bad fields, and a bare base64 string. isRecord must reject each, and none may match.
    for (const std::string& broken : { std::string(), std::string("pbkdf2-sha256$"),
             a.substr(0, a.size() - 2), std::string("pbkdf2-sha256$0$00$") + std::string(64, '0'),
             std::string("pbkdf2-sha256$99999999999$00$") + std::string(64, '0'),
             std::string("pbkdf2-sha256$10$zz$") + std::string(64, '0'), std::string("c2FtZQ==") }) {
        EXPECT_FALSE(SupervisorPassword::isRecord(broken)) << broken;
        EXPECT_FALSE(SupervisorPassword::matches(broken, "same")) << broken;
    }
}

} // namespace
