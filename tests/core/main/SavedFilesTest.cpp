// Where the file dialogs start and how a written file is confirmed.
#include "support/TempDir.h"

#include "core/app/Settings.h"
#include "core/main/FileDialogFolder.h"
#include "core/main/SavedFileText.h"
#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Sizes below 1024 stay in bytes, with the singular only for 1; from 1024 up they show one decimal
// in the largest unit that fits, e.g. 12800 / 1024 = 12.5 KB and 2202010 / 1048576 ≈ 2.1 MB. 5 <<
// 50 bytes reads 5120.0 TB, so a size past the terabytes still reads in TB.
TEST(SavedFileText, SizesInTheUnitThatReadsBest)
{
    struct Case {
        uint64_t bytes;
        const char* text;
    } cases[] = {
        { 0, "0 bytes" },
        { 1, "1 byte" },
        { 1023, "1023 bytes" },
        { 1024, "1.0 KB" },
        { 12800, "12.5 KB" },
        { 2202010, "2.1 MB" },
        { 5ull * 1024 * 1024 * 1024, "5.0 GB" },
        { 5ull << 50, "5120.0 TB" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(SavedFileText::size(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(SavedFileText::line("/home/ann/tree.htm", 2202010), "Saved /home/ann/tree.htm (2.1 MB)");
}

// The start folder falls back from the remembered folder to the documents folder to the home
// folder, each used only while it exists on disk.
TEST(FileDialogFolder, StartsWhereTheLastFileWasChosen)
{
    TempDir dir("tw-folders");
    const std::string documents = dir.file("Documents");
    const std::string home = dir.path();
    Registry store(dir.file("trellisway.conf"));
    FileDialogFolder folders(store, documents, home);

    EXPECT_EQ(folders.start(), home) << "no documents folder: the home folder";
    ASSERT_TRUE(std::filesystem::create_directory(documents));
    EXPECT_EQ(folders.start(), documents) << "the first time";

    ASSERT_TRUE(std::filesystem::create_directory(dir.file("maps")));
    // Remembering a file keeps the folder that holds it, not the file.
    folders.remember(dir.file("maps/club.web"));
    EXPECT_EQ(folders.start(), dir.file("maps"));
    folders.remember("relative/name.web");
    EXPECT_EQ(folders.start(), dir.file("maps")) << "only a full path is kept";

    // A second Registry on the same file sees the folder, so remember writes it to the settings
    // store.
    Registry reopened(dir.file("trellisway.conf"));
    EXPECT_EQ(FileDialogFolder(reopened, documents, home).start(), dir.file("maps"))
        << "kept in the settings";

    // The stored folder must not load as a window placement.
    WindowSettings window;
    EXPECT_FALSE(Settings::loadWindow(store, window)) << "the folder is no window placement";

    std::filesystem::remove(dir.file("maps"));
    EXPECT_EQ(folders.start(), documents) << "a folder that went away";
}

} // namespace
