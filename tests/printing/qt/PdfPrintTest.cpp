// Printouts printed into PDF files on the offscreen platform and read back
// with poppler: the pages the file has are the pages the headings count, and
// every line is there once, in order, as plain text.
#include "printing/qt/PdfPrint.h"
#include "printing/PageMargins.h"
#include "printing/qt/HeadlessGui.h"
#include "support/FileFacts.h"
#include "support/FileSizeLimit.h"
#include "support/PdfText.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPdfWriter>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Pages = std::vector<std::vector<std::string>>;

class PdfPrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!PdfText::available())
            GTEST_SKIP() << "pdfinfo and pdftotext (poppler-utils) are not installed";
    }

    static Printout numberedLines(int count)
    {
        Printout printout;
        printout.documentName = printout.title = "Trellisway HTML Source";
        printout.subtitle = "Lines [http://print.test/]";
        for (int i = 1; i <= count; ++i) {
            char text[32];
            std::snprintf(text, sizeof text, "Line %04d", i);
            printout.items.push_back(PrintItem { text, {}, {}, 0 });
        }
        return printout;
    }

    PrintRenderer::Result print(const Printout& printout, const PrintRenderer::KeepGoing& keepGoing = nullptr)
    {
        std::string problem;
        PrintRenderer::Result result = PdfPrint::print(printout, m_pdf, m_margins, problem, keepGoing);
        EXPECT_EQ(problem, "");
        return result;
    }

    // The body lines of every page: what follows the heading (title with
    // page number, subtitle).
    static std::vector<std::string> bodyLines(const Pages& pages)
    {
        std::vector<std::string> out;
        for (const std::vector<std::string>& page : pages)
            out.insert(out.end(), page.begin() + std::min<size_t>(2, page.size()), page.end());
        return out;
    }

    TempDir m_dir { "tw-pdf-print" };
    std::string m_pdf = m_dir.file("out.pdf");
    PageMargins m_margins;
};

TEST_F(PdfPrintTest, EveryLineIsPrintedOnceUnderHeadingsThatCountThePages)
{
    const int count = 150;
    ASSERT_EQ(print(numberedLines(count)), PrintRenderer::Result::kPrinted);
    const int pages = PdfText::pages(m_pdf);
    ASSERT_GT(pages, 1);
    const Pages text = PdfText::pageLines(m_pdf);
    ASSERT_EQ(static_cast<int>(text.size()), pages);
    for (int i = 0; i < pages; ++i) {
        SCOPED_TRACE(i);
        ASSERT_GE(text[i].size(), 2u);
        const std::string heading = "Page " + std::to_string(i + 1) + " of " + std::to_string(pages);
        EXPECT_EQ(text[i][0].rfind("Trellisway HTML Source", 0), 0u) << text[i][0];
        EXPECT_NE(text[i][0].find(heading), std::string::npos) << text[i][0];
        EXPECT_EQ(text[i][1], "Lines [http://print.test/]");
    }
    std::vector<std::string> expected;
    for (const PrintItem& item : numberedLines(count).items)
        expected.push_back(item.text);
    EXPECT_EQ(bodyLines(text), expected);
}

TEST_F(PdfPrintTest, WrappedLinesKeepEveryWordAndTheCountOfPages)
{
    Printout printout = numberedLines(0);
    for (int i = 1; i <= 60; ++i) {
        std::string item;
        for (int w = 1; w <= 40; ++w) {
            char word[32];
            std::snprintf(word, sizeof word, "%sw%d-%d", w > 1 ? " " : "", i, w);
            item += word;
        }
        printout.items.push_back(PrintItem { item, {}, {}, 0 });
    }
    ASSERT_EQ(print(printout), PrintRenderer::Result::kPrinted);
    const int pages = PdfText::pages(m_pdf);
    const Pages text = PdfText::pageLines(m_pdf);
    ASSERT_EQ(static_cast<int>(text.size()), pages);
    EXPECT_NE(text.back()[0].find("Page " + std::to_string(pages) + " of " + std::to_string(pages)),
        std::string::npos);
    std::string printed;
    for (const std::string& line : bodyLines(text))
        printed += line + " ";
    std::string expected;
    for (const PrintItem& item : printout.items)
        expected += item.text + " ";
    EXPECT_EQ(printed, expected);
}

TEST_F(PdfPrintTest, TextsFromPagesArePrintedAsTheyAre)
{
    Printout printout = numberedLines(0);
    printout.items.push_back(PrintItem { "<b>bold</b> &amp; <i>", {}, {}, 0 });
    ASSERT_EQ(print(printout), PrintRenderer::Result::kPrinted);
    EXPECT_EQ(bodyLines(PdfText::pageLines(m_pdf)), std::vector<std::string> { "<b>bold</b> &amp; <i>" });
}

TEST_F(PdfPrintTest, NothingIsWrittenWhenThereIsNothingOrNoRoomOrTheJobIsCancelled)
{
    std::ofstream(m_pdf) << "earlier";
    EXPECT_EQ(print(numberedLines(0)), PrintRenderer::Result::kNothing);
    m_margins = PageMargins { 4000, 5000, 4000, 5000 };
    EXPECT_EQ(print(numberedLines(3)), PrintRenderer::Result::kNoRoom);
    m_margins = PageMargins {};
    int asked = 0;
    EXPECT_EQ(print(numberedLines(300), [&](int page, int) { return ++asked, page < 1; }),
        PrintRenderer::Result::kCancelled);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(fileContent(m_pdf), "earlier");
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(m_dir.path()))
        ++files;
    EXPECT_EQ(files, 1) << "a partial file was left behind";
}

// The PDF writer itself ignores failed writes: a disk that fills up part way
// must fail the printout with its reason and keep the old file.
TEST_F(PdfPrintTest, AFailedWriteFailsThePrintoutWithItsReasonAndKeepsTheOldFile)
{
    std::ofstream(m_pdf) << "earlier";
    std::string problem;
    {
        FileSizeLimit limit(4096);
        ASSERT_TRUE(limit.ok());
        EXPECT_EQ(PdfPrint::print(numberedLines(400), m_pdf, m_margins, problem),
            PrintRenderer::Result::kCannotStart);
    }
    EXPECT_NE(problem, "");
    EXPECT_EQ(fileContent(m_pdf), "earlier");
    EXPECT_EQ(folderEntries(m_dir.path()), std::vector<std::string> { "out.pdf" });

    // A device that is not a terminal is refused before anything is written.
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    problem.clear();
    EXPECT_EQ(PdfPrint::print(numberedLines(3), "/dev/full", m_margins, problem),
        PrintRenderer::Result::kCannotStart);
    EXPECT_NE(problem.find("not a regular file, a pipe or a terminal"), std::string::npos) << problem;
}

// A word longer than a line is cut at the line's width over as many lines
// and pages as it needs. The font sums advances in 26.6 fixed point: a word
// whose sum passes 2^32 wraps around to a few pixels, which once made a word
// of 823,422 letters "fit" one line, printed cut at the page's edge.
TEST_F(PdfPrintTest, AWordLongerThanALineIsCutOverLinesAndPagesWithNothingDropped)
{
    HeadlessGui::ensure();
    QPdfWriter probe(QString::fromStdString(m_dir.file("probe.pdf")));
    const double fixedAdvance
        = std::round(QFontMetricsF(PrintRenderer::font(), &probe).horizontalAdvance("a") * 64);
    ASSERT_GT(fixedAdvance, 0);
    const size_t length = static_cast<size_t>(std::ceil(4294967296.0 / fixedAdvance));
    Printout printout = numberedLines(0);
    std::string word;
    for (size_t i = 0; i < length; ++i)
        word += i % 1000 == 999 ? 'b' : 'a';
    printout.items.push_back(PrintItem { word, {}, {}, 0 });
    ASSERT_EQ(print(printout), PrintRenderer::Result::kPrinted);
    EXPECT_GT(PdfText::pages(m_pdf), 10);
    std::string printed;
    for (const std::string& line : bodyLines(PdfText::pageLines(m_pdf)))
        printed += line;
    EXPECT_EQ(printed.size(), word.size());
    EXPECT_TRUE(printed == word) << "the printed text differs from the word";
}

} // namespace
