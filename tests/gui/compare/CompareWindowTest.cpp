// Compare With Site Map on the offscreen platform: a map saved by the
// command line from the first version of an nginx-served site, compared
// with the window's exploration of the second. The window lists each kind
// with its count, shows network texts as they are, and activating a row
// selects its page in the tree; a page the exploration lacks is said so.
#include "support/WindowFixture.h"

#include "support/NginxServer.h"
#include "support/ProgramRun.h"

#include "cache/Cache.h"
#include "gui/compare/CompareWindow.h"
#include "url/URL.h"

#include <QLabel>
#include <QTreeWidget>

#include <filesystem>

namespace {

std::string page(const std::string& title, const std::string& links)
{
    return "<html><title>" + title + "</title>" + links + "<p>" + std::string(1000, 'x') + "</p></html>";
}

class CompareWindowTest : public WindowFixture {
protected:
    void SetUp() override
    {
        if (!NginxServer::available())
            GTEST_SKIP() << "nginx is not installed";
        m_nginx.writeFile("index.html", page("Home", "<a href=\"a.html\">a</a><a href=\"old.html\">old</a>"));
        m_nginx.writeFile("a.html", page("Alpha", ""));
        m_nginx.writeFile("old.html", page("Old", ""));
        ASSERT_TRUE(m_nginx.start()) << m_nginx.errorLog();
        ASSERT_TRUE(saveFirstVersion());
        m_nginx.writeFile("index.html", page("Home", "<a href=\"a.html\">a</a><a href=\"new.html\">new</a>"));
        m_nginx.writeFile("a.html", page("<i>Alpha</i> 2", ""));
        m_nginx.writeFile("new.html", page("New", ""));
        WindowFixture::SetUp();
        openSite(m_nginx.url("/index.html"));
        ASSERT_TRUE(waitUntilIdle());
    }

    // The map of the first version with its page texts, made by the command
    // line with settings and a page cache of its own, so the window fetches
    // every page anew.
    bool saveFirstVersion()
    {
        std::filesystem::create_directories(m_cliHome.file("runtime"));
        ProgramOptions options;
        options.dropPrefixes = { "XDG_" };
        options.environment = { "XDG_CONFIG_HOME=" + m_cliHome.file("config"),
            "XDG_CACHE_HOME=" + m_cliHome.file("cache"), "XDG_RUNTIME_DIR=" + m_cliHome.file("runtime") };
        options.deadlineSeconds = 60;
        const ProgramRun run
            = runProgram({ builtProgram("src/cli/trellisway-cli"), "crawl", "--scope", "host", "--save-map",
                             m_map, "--with-source", m_nginx.url("/index.html") },
                options);
        return run.status == 0;
    }

    CompareWindow* compare()
    {
        m_dialogs.mapToCompare = m_map;
        m_window->dispatch(kCmdCompareMap);
        return m_window->findChild<CompareWindow*>();
    }

    std::string selectedAddress()
    {
        const WebPage* page = SiteTreeModel::pageOf(tree().selected());
        if (!page)
            return "";
        Str address;
        page->url.getURLString(address, 0);
        return static_cast<const char*>(address);
    }

    TempDir m_cliHome { "tw-compare-cli" };
    const std::string m_map = m_cliHome.file("before.web");
    NginxServer m_nginx;
};

TEST_F(CompareWindowTest, ListsEachKindAndActivatingARowSelectsItsPage)
{
    CompareWindow* window = compare();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->summary()->textFormat(), Qt::PlainText);
    EXPECT_EQ(window->summary()->text().toStdString(), "Since before.web: 3 differences");
    QTreeWidget* list = window->list();
    std::string branches;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        branches += list->topLevelItem(i)->text(0).toStdString() + "|";
    EXPECT_EQ(branches,
        "Pages added (1)|Pages removed (1)|Status changed (0)|Title changed (1)|"
        "Size changed by more than 10 % (0)|Links newly broken (0)|Links fixed (0)|");
    QTreeWidgetItem* retitled = list->topLevelItem(3)->child(0);
    ASSERT_NE(retitled, nullptr);
    EXPECT_EQ(retitled->text(0).toStdString(), m_nginx.url("/a.html"));
    EXPECT_EQ(retitled->text(2).toStdString(), "Alpha");
    EXPECT_EQ(retitled->text(3).toStdString(), "<i>Alpha</i> 2") << "the title as the page wrote it";

    // Return on a row selects the page in the tree.
    QTreeWidgetItem* added = list->topLevelItem(0)->child(0);
    ASSERT_NE(added, nullptr);
    list->setCurrentItem(added);
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(selectedAddress(), m_nginx.url("/new.html"));
    EXPECT_TRUE(window->note()->text().isEmpty());

    // A removed page is not in the exploration: said so, the selection stays.
    const int beeps = m_dialogs.beeps;
    window->showChange(list->topLevelItem(1)->child(0));
    EXPECT_EQ(selectedAddress(), m_nginx.url("/new.html"));
    EXPECT_EQ(m_dialogs.beeps, beeps + 1);
    EXPECT_EQ(window->note()->text().toStdString(),
        "This exploration has no page " + m_nginx.url("/old.html") + ".");

    // The older texts in the map did not replace the cached ones.
    URL retitledAddress;
    retitledAddress.setURL(m_nginx.url("/a.html").c_str());
    Str cached;
    ASSERT_EQ(CacheLoadPage(retitledAddress, cached), 0);
    EXPECT_NE(std::string(static_cast<const char*>(cached)).find("<i>Alpha</i> 2"), std::string::npos);

    // Comparing again reuses the one window.
    EXPECT_EQ(compare(), window);
    EXPECT_EQ(m_window->findChildren<CompareWindow*>().size(), 1);
}

TEST_F(CompareWindowTest, CancellingDoesNothingAndAFileThatIsNoMapIsReported)
{
    m_window->dispatch(kCmdCompareMap);
    EXPECT_EQ(m_window->findChild<CompareWindow*>(), nullptr);
    EXPECT_TRUE(m_dialogs.messages.empty());

    ASSERT_TRUE(m_home.write("notes.web", "not a site map"));
    m_dialogs.mapToCompare = m_home.file("notes.web");
    m_window->dispatch(kCmdCompareMap);
    EXPECT_EQ(m_window->findChild<CompareWindow*>(), nullptr);
    ASSERT_EQ(m_dialogs.messages.size(), 1u);
    EXPECT_EQ(m_dialogs.messages[0].icon, WindowDialogs::Icon::kWarning);
    EXPECT_EQ(m_dialogs.messages[0].title, "Compare With Site Map");
    EXPECT_NE(m_dialogs.messages[0].text.find("notes.web"), std::string::npos) << m_dialogs.messages[0].text;
}

} // namespace
