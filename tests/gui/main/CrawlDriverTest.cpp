// The crawl driver on its own: it runs an exploration of nginx to its end
// from the event loop, and once stopped (the window closing) it starts none.
#include "support/WindowFixture.h"

#include "support/NginxServer.h"

#include "gui/main/CrawlDriver.h"

#include <QSignalSpy>

namespace {

// Each test serves the example site copied from the source tree and is skipped when nginx is
// missing.
class CrawlDriverTest : public WindowFixture {
protected:
    void SetUp() override
    {
        if (!NginxServer::available())
            GTEST_SKIP() << "nginx is not installed";
        ASSERT_TRUE(m_nginx.copyTree(TW_SOURCE_DIR "/examples/site"));
        ASSERT_TRUE(m_nginx.start()) << m_nginx.errorLog();
        WindowFixture::SetUp();
    }

    // Opening a site leaves work pending in the app; the driver acts on it only when
    // workMayHaveArrived is called.
    void openSite() { m_app->openSite(Str(m_nginx.url("/index.html").c_str())); }

    NginxServer m_nginx;
};

TEST_F(CrawlDriverTest, RunsAnExplorationToItsEnd)
{
    CrawlDriver driver(*m_app);
    QSignalSpy completed(&driver, &CrawlDriver::completed);
    QSignalSpy slices(&driver, &CrawlDriver::sliceStarting);
    // workMayHaveArrived returns true only when it starts an exploration. It returns false with
    // nothing to explore and false again while one is running.
    EXPECT_FALSE(driver.workMayHaveArrived()) << "nothing to explore yet";
    openSite();
    ASSERT_TRUE(driver.workMayHaveArrived());
    EXPECT_TRUE(driver.busy());
    EXPECT_FALSE(driver.workMayHaveArrived()) << "already exploring";
    ASSERT_TRUE(QTest::qWaitFor([&] { return completed.count() > 0; }, 60000));
    EXPECT_EQ(completed.count(), 1);
    EXPECT_GT(slices.count(), 0);
    EXPECT_FALSE(driver.busy());
    EXPECT_FALSE(m_app->workPending());
    EXPECT_GT(m_app->tree().root()->children.front()->children.size(), 0u);
}

TEST_F(CrawlDriverTest, AStoppedDriverRunsNoStep)
{
    CrawlDriver driver(*m_app);
    QSignalSpy slices(&driver, &CrawlDriver::sliceStarting);
    openSite();
    ASSERT_TRUE(driver.workMayHaveArrived());
    driver.stop();
    // 100 milliseconds of event processing; a stopped driver must start no slice in that time.
    QTest::qWait(100);
    EXPECT_EQ(slices.count(), 0);
    EXPECT_TRUE(m_app->workPending()) << "the exploration was left where it stood";
}

} // namespace
