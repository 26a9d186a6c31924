#pragma once

#include "support/Loopback6.h"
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

// The same with nginx listening on [::1] only; skipped where nginx or an
// IPv6 loopback is missing.
class ExampleSiteIPv6Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!NginxServer::available())
            GTEST_SKIP() << "nginx is not installed";
        if (!hasLoopback6())
            GTEST_SKIP() << kNoLoopback6;
        ASSERT_TRUE(m_nginx.copyTree(TW_SOURCE_DIR "/examples/site"));
        ASSERT_TRUE(m_nginx.start()) << m_nginx.errorLog();
    }

    NginxServer m_nginx { NginxServer::Loopback::IPv6 };
};
