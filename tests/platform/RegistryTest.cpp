// The settings store over an INI file in a temporary XDG_CONFIG_HOME.
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Backslash-separated key path. As the hand-edited test shows, its first part becomes the INI
// section and the rest, joined with the value name, becomes the INI key.
const char* const kGlobal = "Software\\Corvenhall\\Trellisway\\Global";

// Each test gets its own folder under /tmp. m_file is where the store's file would sit with
// XDG_CONFIG_HOME pointing at that folder.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tw-registry-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = pattern;
        m_file = m_dir + "/trellisway/trellisway.conf";
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    // Writes the file bytes exactly as given, bypassing the store, to test how hand-made content
    // is read.
    void writeRaw(const std::string& text)
    {
        std::filesystem::create_directories(m_dir + "/trellisway");
        std::ofstream(m_file, std::ios::binary) << text;
    }

    std::string m_dir;
    std::string m_file;
};

// XDG_CONFIG_HOME is saved and restored by hand so later tests see the environment they started
// with. A failed EXPECT does not return, so the restore still runs.
TEST_F(RegistryTest, DefaultFileFollowsXdgConfigHome)
{
    const char* old = std::getenv("XDG_CONFIG_HOME");
    std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
    EXPECT_EQ(Registry::defaultFile(), m_file);
    // A relative value is ignored, as the XDG rules say.
    setenv("XDG_CONFIG_HOME", "relative/dir", 1);
    // Assumes HOME is set in the test environment.
    EXPECT_EQ(
        Registry::defaultFile(), std::string(std::getenv("HOME")) + "/.config/trellisway/trellisway.conf");
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
}

// The inner scope destroys the first store after flush, so the second store reads only what
// reached the file. Commas, quotes and non-ASCII bytes must come back unchanged, and so must the
// largest 32-bit value.
TEST_F(RegistryTest, ValuesSurviveAnotherInstance)
{
    {
        Registry store(m_file);
        EXPECT_FALSE(store.hasKey(kGlobal));
        EXPECT_EQ(store.setDword(kGlobal, "NumBGAgents", 7), 0);
        EXPECT_EQ(store.setDword(kGlobal, "Big", 0xFFFFFFFFu), 0);
        EXPECT_EQ(store.setString(kGlobal, "UserAgent", "Agent, with comma and \"quotes\""), 0);
        EXPECT_EQ(store.setString(kGlobal, "CacheDir", "/home/u/\xc3\xa9t\xc3\xa9/VNCache/"), 0);
        EXPECT_EQ(store.flush(), 0);
    }
    Registry store(m_file);
    EXPECT_TRUE(store.hasKey(kGlobal));
    // A parent of a key that holds values counts as present; a sibling that was never written does
    // not.
    EXPECT_TRUE(store.hasKey("Software\\Corvenhall\\Trellisway"));
    EXPECT_FALSE(store.hasKey("Software\\Corvenhall\\Trellisway\\Window"));
    unsigned number = 0;
    EXPECT_EQ(store.getDword(kGlobal, "NumBGAgents", number), 0);
    EXPECT_EQ(number, 7u);
    EXPECT_EQ(store.getDword(kGlobal, "Big", number), 0);
    EXPECT_EQ(number, 0xFFFFFFFFu);
    std::string text;
    EXPECT_EQ(store.getString(kGlobal, "UserAgent", text), 0);
    EXPECT_EQ(text, "Agent, with comma and \"quotes\"");
    EXPECT_EQ(store.getString(kGlobal, "CacheDir", text), 0);
    EXPECT_EQ(text, "/home/u/\xc3\xa9t\xc3\xa9/VNCache/");
}

// A return of 1 means missing or not a number, and in both cases the output argument keeps its old
// value.
TEST_F(RegistryTest, MissingValuesLeaveTheOutputAlone)
{
    Registry store(m_file);
    store.setString(kGlobal, "Name", "text");
    unsigned number = 42;
    std::string text = "kept";
    EXPECT_EQ(store.getDword(kGlobal, "Absent", number), 1);
    EXPECT_EQ(store.getString(kGlobal, "Absent", text), 1);
    // A text that is not a number does not read as one.
    EXPECT_EQ(store.getDword(kGlobal, "Name", number), 1);
    EXPECT_EQ(number, 42u);
    EXPECT_EQ(text, "kept");
}

// The default limit acts as a 256-byte buffer with room for a terminator, so 300 characters come
// back as 255. A limit of 136 gives 135.
TEST_F(RegistryTest, ReadsKeepTheBufferLimit)
{
    Registry store(m_file);
    store.setString(kGlobal, "Long", std::string(300, 'x'));
    std::string text;
    EXPECT_EQ(store.getString(kGlobal, "Long", text), 0);
    EXPECT_EQ(text.size(), 255u);
    EXPECT_EQ(store.getString(kGlobal, "Long", text, 136), 0);
    EXPECT_EQ(text.size(), 135u);
}

TEST_F(RegistryTest, HandEditedFileIsRead)
{
    // Section [Software] plus the key "Corvenhall\\Trellisway\\Global\\NumDomains" is the same
    // value as kGlobal with the name NumDomains.
    writeRaw("[Software]\nCorvenhall\\Trellisway\\Global\\NumDomains=2\n"
             "Corvenhall\\Trellisway\\Global\\ProxyServer=a,b\n");
    Registry store(m_file);
    unsigned number = 0;
    EXPECT_EQ(store.getDword(kGlobal, "NumDomains", number), 0);
    EXPECT_EQ(number, 2u);
    std::string text;
    EXPECT_EQ(store.getString(kGlobal, "ProxyServer", text), 0);
    EXPECT_EQ(text, "a,b");
}

// Unparseable content reads as empty. After a set and a flush, the new file holds the value and a
// ".corrupt" file sits beside it.
TEST_F(RegistryTest, CorruptFileReadsAsEmptyAndIsReplacedOnWrite)
{
    writeRaw(std::string("[Software\n\x01\x02\xff\xfe=\n[[[\n", 14));
    {
        Registry store(m_file);
        EXPECT_FALSE(store.hasKey(kGlobal));
        unsigned number = 0;
        EXPECT_EQ(store.getDword(kGlobal, "NumDomains", number), 1);
        EXPECT_EQ(store.setDword(kGlobal, "NumDomains", 3), 0);
        EXPECT_EQ(store.flush(), 0);
    }
    Registry store(m_file);
    unsigned number = 0;
    EXPECT_EQ(store.getDword(kGlobal, "NumDomains", number), 0);
    EXPECT_EQ(number, 3u);
    EXPECT_TRUE(std::filesystem::exists(m_file + ".corrupt"));
}

TEST_F(RegistryTest, RemoveKeyDropsItsValues)
{
    Registry store(m_file);
    store.setString("Software\\Corvenhall\\Trellisway\\LastUrl", "LastUrl0", "http://a/");
    store.setDword(kGlobal, "X", 1);
    // Removing a key drops its values but leaves other keys under the same parent.
    EXPECT_EQ(store.removeKey("Software\\Corvenhall\\Trellisway\\LastUrl"), 0);
    EXPECT_FALSE(store.hasKey("Software\\Corvenhall\\Trellisway\\LastUrl"));
    EXPECT_TRUE(store.hasKey(kGlobal));
}

// Setting a value does not report the failure; only flush returns 1 when the file cannot be
// created.
TEST_F(RegistryTest, UnwritableFolderFailsQuietly)
{
    // A plain file where the folder should be: no user, not even root, can
    // create the settings file below it.
    std::ofstream(m_dir + "/blocker") << "x";
    Registry store(m_dir + "/blocker/trellisway/trellisway.conf");
    store.setDword(kGlobal, "X", 1);
    EXPECT_EQ(store.flush(), 1);
}

} // namespace
