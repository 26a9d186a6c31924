// The criteria record and its ".ifc" file: layout byte for byte, round trips
// of every field, and damaged files that must be refused without touching
// the record.
#include "find/FindCriteria.h"

#include "foundation/MemBlock.h"
#include "support/FileSizeLimit.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// Appends v as four bytes, low byte first, so -1 becomes four 0xFF bytes.
void putInt(Bytes& out, int v)
{
    unsigned u = static_cast<unsigned>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<unsigned char>(u >> (8 * i)));
}

// Writes a length prefix and then the bytes: below 255 the prefix is one length byte, otherwise a
// 255 marker and a four-byte length, so 254 takes one byte and 300 takes five.
void putString(Bytes& out, const std::string& s)
{
    if (s.size() < 255) {
        out.push_back(static_cast<unsigned char>(s.size()));
    } else {
        out.push_back(255);
        putInt(out, static_cast<int>(s.size()));
    }
    out.insert(out.end(), s.begin(), s.end());
}

Bytes imageOf(const FindCriteria& criteria)
{
    MemBlock block;
    criteria.writeFile(block);
    const auto* p = reinterpret_cast<const unsigned char*>(block.getAddr());
    return Bytes(p, p + block.len());
}

int readBytes(FindCriteria& criteria, const Bytes& bytes)
{
    return criteria.readFile(reinterpret_cast<const char*>(bytes.data()), static_cast<int>(bytes.size()));
}

// Compares the two times by the first 16 bytes each appends, the size the save time takes in the
// file.
bool sameTime(const LocalTimeRecord& a, const LocalTimeRecord& b)
{
    MemBlock x;
    MemBlock y;
    a.append(x);
    b.append(y);
    return std::string(x.getAddr(), 16) == std::string(y.getAddr(), 16);
}

Bytes fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// Every saved field set to something other than its reset value.
FindCriteria everyFieldSet(const std::string& strings)
{
    FindCriteria c;
    c.setAuthor(Str(strings.c_str()));
    c.setDescription(Str((strings + "d").c_str()));
    c.savedAt = { 2026, 12, 6, 12, 20, 30, 40, 999 };
    c.setTypeText(Str((strings + "t").c_str()));
    c.setTypeIndex(14);
    c.setMaxResults(-7);
    c.setText(Str((strings + "x").c_str()), 1, 0, 1, 1, 1, 1, 1);
    c.setSize(-2, 1);
    c.setLinks(3, 2);
    c.setChildren(-4, 3);
    c.setParents(5, 4);
    c.setExternal(-6, 5);
    c.setRatings(1, 0, 0, 1);
    c.setReferenceUrl(Str((strings + "r").c_str()));
    std::vector<ContentEntry> list { { Str(strings.c_str()), 0 }, { "Images", 1 }, { "Pdf", -3 } };
    c.readContentList(&list);
    return c;
}

void expectSameSavedFields(const FindCriteria& a, const FindCriteria& b)
{
    EXPECT_EQ(imageOf(a), imageOf(b));
    EXPECT_EQ(a.ratedCheck, b.ratedCheck);
    EXPECT_EQ(a.ratedWanted, b.ratedWanted);
    EXPECT_EQ(a.violateCheck, b.violateCheck);
    EXPECT_EQ(a.violateWanted, b.violateWanted);
    ASSERT_EQ(a.content.size(), b.content.size());
    for (size_t i = 0; i < a.content.size(); ++i) {
        EXPECT_EQ(a.content[i].name, b.content[i].name);
        EXPECT_EQ(a.content[i].state, b.content[i].state);
    }
}

// Builds the reset record by hand: a 13-byte signature ending in zero, a four-byte body length,
// then the body, so the body starts at offset 17. Reading this file into a record with every field
// set must give the reset record back, with the content list emptied.
TEST(FindCriteriaFileTest, ResetRecordMatchesTheLayoutByteForByte)
{
    Bytes body;
    putString(body, ""); // author
    putString(body, ""); // description
    body.insert(body.end(), 16, 0); // save time
    putString(body, ""); // type text
    for (int v : { 0, -1 })
        putInt(body, v);
    putString(body, ""); // text
    for (int v : { 0, 1, 0, 0, 0, 0, 0 })
        putInt(body, v);
    for (int i = 0; i < 5; ++i) {
        putInt(body, -1); // value: no criterion
        putInt(body, 0); // operator
    }
    for (int i = 0; i < 4; ++i)
        putInt(body, 0);
    putString(body, ""); // reference
    putInt(body, 0); // content entries
    Bytes file { 'V', 'A', 'R', 'N', 'O', 'C', 'R', 'I', 'T', '1', '.', '0', 0 };
    putInt(file, static_cast<int>(body.size()));
    file.insert(file.end(), body.begin(), body.end());

    EXPECT_EQ(imageOf(FindCriteria()), file);
    FindCriteria read = everyFieldSet("z");
    ASSERT_EQ(readBytes(read, file), 0);
    EXPECT_EQ(imageOf(read), file);
    EXPECT_TRUE(read.content.empty());
}

TEST(FindCriteriaFileTest, EveryFieldSurvivesSaveAndLoad)
{
    TempDir dir("tw-find-criteria");
    // The author gets the string and the other texts one character more, so at 254 the author uses
    // the one-byte form and the description the four-byte form, straddling the limit.
    for (int length : { 0, 254, 255, 300 }) {
        SCOPED_TRACE(length);
        FindCriteria saved = everyFieldSet(std::string(static_cast<size_t>(length), 'a'));
        saved.setFileName(Str(dir.file("c.ifc").c_str()));
        ASSERT_EQ(saved.save(), 0);
        // A successful save stamps the time, so it no longer matches the reset time.
        EXPECT_FALSE(sameTime(saved.savedAt, LocalTimeRecord()));
        EXPECT_EQ(fileBytes(dir.file("c.ifc")), imageOf(saved));

        FindCriteria loaded;
        // Loaded from the same file, the record must equal the saved one field for field.
        loaded.setFileName(saved.fileName);
        ASSERT_EQ(loaded.load(), 0);
        expectSameSavedFields(saved, loaded);
        EXPECT_EQ(loaded.fileName, saved.fileName);
    }
}

// The author is the first body field, at offset 17. A 255-character author gives the marker 255
// there, the length 255 low byte first in bytes 18 to 21, and the text from byte 22.
TEST(FindCriteriaFileTest, LongTextsTakeTheFourByteLength)
{
    FindCriteria c;
    c.setAuthor(Str(std::string(255, 'q').c_str()));
    Bytes image = imageOf(c);
    ASSERT_GT(image.size(), 22u);
    EXPECT_EQ(image[17], 255);
    EXPECT_EQ((Bytes { image[18], image[19], image[20], image[21] }), (Bytes { 255, 0, 0, 0 }));
    EXPECT_EQ(image[22], 'q');
}

// Every prefix shorter than the full image must be refused with 1, and a refused read must leave
// the record as it was.
TEST(FindCriteriaFileTest, EveryTruncationFailsAndLeavesTheRecord)
{
    const Bytes whole = imageOf(everyFieldSet("trunc"));
    const FindCriteria before = everyFieldSet("kept");
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        SCOPED_TRACE(cut);
        FindCriteria c = everyFieldSet("kept");
        Bytes part(whole.begin(), whole.begin() + static_cast<long>(cut));
        EXPECT_EQ(readBytes(c, part), 1);
        // A body cut short but announced whole must fail too.
        if (cut >= 17) {
            // Keeps the 13-byte signature and states a body length equal to the bytes that remain,
            // so only the body's own fields show the cut; at cut 20 the body is three bytes long.
            int bodyLength = static_cast<int>(cut) - 17;
            Bytes relabelled(part.begin(), part.begin() + 13);
            putInt(relabelled, bodyLength);
            relabelled.insert(relabelled.end(), part.begin() + 17, part.end());
            EXPECT_EQ(readBytes(c, relabelled), 1);
        }
        expectSameSavedFields(c, before);
    }
}

// Each case spoils one byte of a good image, and a fresh record that refuses the image must stay
// empty.
TEST(FindCriteriaFileTest, DamagedHeadersAreRefused)
{
    const Bytes good = imageOf(everyFieldSet("h"));
    struct Case {
        const char* what;
        size_t offset;
        unsigned char value;
    };
    // Offsets 0 to 12 hold the signature, so 'v' at 0 shows that the check minds case. The body
    // length sits in bytes 13 to 16, low byte first, so offset 16 is its top byte: 0x10 makes the
    // length far larger than the file, and 0x80 sets its sign bit.
    const Case cases[] = {
        { "last digit of the signature", 11, '1' },
        { "signature terminator", 12, 'X' },
        { "first letter", 0, 'v' },
        { "body length beyond the file", 16, 0x10 },
        { "negative body length", 16, 0x80 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bad = good;
        bad[c.offset] = c.value;
        FindCriteria read;
        EXPECT_EQ(readBytes(read, bad), 1);
        EXPECT_TRUE(read.content.empty());
        EXPECT_EQ(read.author.len(), 0);
    }
}

TEST(FindCriteriaFileTest, ImpossibleEntryCountIsRefused)
{
    FindCriteria c;
    Bytes image = imageOf(c);
    // The count is the last int of the body; claim far more than follows.
    for (int count : { 1, 0x7fffffff, -1 }) {
        SCOPED_TRACE(count);
        Bytes bad(image.begin(), image.end() - 4);
        putInt(bad, count);
        FindCriteria read;
        EXPECT_EQ(readBytes(read, bad), 1);
    }
}

// A missing folder makes the save fail with 1. A folder at the target then makes the save fail
// too: the time must stay as it was, and the folder's file must keep its old bytes.
TEST(FindCriteriaFileTest, FailedSaveKeepsTheOldFileAndLeavesNoTemporary)
{
    TempDir dir("tw-find-criteria");
    FindCriteria c = everyFieldSet("x");
    c.setFileName(Str(dir.file("missing/c.ifc").c_str()));
    EXPECT_EQ(c.save(), 1);

    // A folder in the way cannot be replaced by the rename.
    std::filesystem::create_directory(dir.file("taken.ifc"));
    std::ofstream(dir.file("taken.ifc/inside")) << "old";
    c.setFileName(Str(dir.file("taken.ifc").c_str()));
    const LocalTimeRecord before = c.savedAt;
    EXPECT_EQ(c.save(), 1);
    EXPECT_TRUE(sameTime(c.savedAt, before));
    EXPECT_EQ(fileBytes(dir.file("taken.ifc/inside")), (Bytes { 'o', 'l', 'd' }));
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    // One entry means the directory holds only the folder, with no temporary file left beside it.
    EXPECT_EQ(entries, 1);
}

TEST(FindCriteriaFileTest, SaveThatCannotWriteEverythingKeepsTheOldFile)
{
    TempDir dir("tw-find-criteria");
    FindCriteria c = everyFieldSet("old");
    c.setFileName(Str(dir.file("c.ifc").c_str()));
    ASSERT_EQ(c.save(), 0);
    const Bytes old = fileBytes(dir.file("c.ifc"));

    // A file-size limit below the new file's size makes its writing fail
    // part way, as a full disk would.
    c.setDescription(Str(std::string(64 * 1024, 'd').c_str()));
    int result = 0;
    {
        FileSizeLimit limit(16 * 1024);
        ASSERT_TRUE(limit.ok());
        result = c.save();
    }

    EXPECT_EQ(result, 1);
    // The failed save must leave the earlier file unchanged, byte for byte.
    EXPECT_EQ(fileBytes(dir.file("c.ifc")), old);
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path()))
        ++entries;
    EXPECT_EQ(entries, 1) << "the temporary file is removed";
}

TEST(FindCriteriaFileTest, LoadOfAMissingFileFails)
{
    FindCriteria c = everyFieldSet("m");
    c.setFileName("/nonexistent/folder/c.ifc");
    EXPECT_EQ(c.load(), 1);
    // A failed load must leave the fields as they were, here the type index 14 set by
    // everyFieldSet.
    EXPECT_EQ(c.typeIndex, 14);
}

TEST(FindCriteriaFileTest, CopyIsIndependentOfItsSource)
{
    FindCriteria copy;
    {
        FindCriteria source = everyFieldSet("s");
        source.setFileName("here.ifc");
        // The source is destroyed at the end of this block, so the checks below show that the copy
        // does not depend on the source's storage.
        copy.copyFrom(source);
    }
    ASSERT_EQ(copy.content.size(), 3u);
    EXPECT_EQ(copy.content[0].name, "s");
    EXPECT_EQ(copy.content[1].name, "Images");
    EXPECT_EQ(copy.content[2].state, -3);
    EXPECT_EQ(copy.fileName, "here.ifc");
    expectSameSavedFields(copy, everyFieldSet("s"));
}

TEST(FindCriteriaFileTest, ContentListReadsPairsOrTheDefaultEntry)
{
    FindCriteria c;
    // With no list, the record gets the single default entry, Images, with the state kRegardless.
    c.readContentList(nullptr);
    ASSERT_EQ(c.content.size(), 1u);
    EXPECT_EQ(c.content[0].name, "Images");
    EXPECT_EQ(c.content[0].state, ContentEntry::kRegardless);

    std::vector<ContentEntry> list { { Str(std::string(300, 'n').c_str()), 1 } };
    // A given list is appended after the entries already held, and each name is cut to 255
    // characters.
    c.readContentList(&list);
    ASSERT_EQ(c.content.size(), 2u);
    EXPECT_EQ(c.content[1].name.len(), 255);
    c.reset();
    EXPECT_TRUE(c.content.empty());
}

TEST(FindCriteriaFileTest, OperatorsCompareActualWithValue)
{
    struct Case {
        int actual, op, value;
        bool result;
    };
    // The cases show op 0 holding for equal values, op 1 holding for 2 against 3 but not for 3
    // against 3, and op 3 holding for 4 against 3 but not for 3 against 3; operators 6 and -1 give
    // false.
    const Case cases[] = { { 3, 0, 3, true }, { 2, 1, 3, true }, { 3, 1, 3, false }, { 3, 2, 3, true },
        { 4, 3, 3, true }, { 3, 3, 3, false }, { 3, 4, 3, true }, { 2, 5, 3, true }, { 3, 5, 3, false },
        { 3, 6, 3, false }, { 3, -1, 3, false } };
    for (const Case& c : cases)
        EXPECT_EQ(FindCriteria::compare(c.actual, c.op, c.value), c.result) << c.actual << " " << c.op;
}

} // namespace
