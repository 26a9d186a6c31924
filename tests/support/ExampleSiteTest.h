#pragma once

#include "support/NginxServer.h"

#include <gtest/gtest.h>

// A test with nginx serving a copy of examples/site on a free loopback port;
// skipped where nginx is not installed.
class ExampleSiteTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!NginxServer::available())
            GTEST_SKIP() << "nginx is not installed";
        ASSERT_TRUE(m_nginx.copyTree(TW_SOURCE_DIR "/examples/site"));
        ASSERT_TRUE(m_nginx.start()) << m_nginx.errorLog();
    }

    NginxServer m_nginx;
};
