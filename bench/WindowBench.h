#pragma once

// What the window benchmarks share: dialogs that answer without a person,
// and a probe of how long the event loop went without turning.

#include "core/main/WindowDialogs.h"

#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <string>

// Answers Open Location with the queued addresses and nothing else.
class BenchDialogs : public WindowDialogs {
public:
    explicit BenchDialogs(const char* program)
        : m_program(program)
    {
    }

    std::deque<std::string> addresses;

    bool askAddress(const std::vector<Str>&, std::string& text) override
    {
        if (addresses.empty())
            return false;
        text = addresses.front();
        addresses.pop_front();
        return true;
    }
    std::string chooseMapToOpen() override { return {}; }
    bool askSiteMap(SiteMapRequest&) override { return false; }
    std::string chooseExportFile(bool&) override { return {}; }
    std::string chooseLinkTarget(const std::string&, const std::string&, const std::string&) override
    {
        return {};
    }
    bool askCredentials(const std::string&, std::string&, std::string&) override { return false; }
    void showMessage(Icon, const std::string& title, const std::string& text) override
    {
        std::fprintf(stderr, "%s: message: %s: %s\n", m_program, title.c_str(), text.c_str());
    }
    bool confirm(const std::string&, const std::string&, const std::string&) override { return true; }
    SaveChoice askSaveBeforeClosing() override { return SaveChoice::kDiscard; }
    void showAbout() override { }
    bool openInBrowser(const BrowserCommand&) override { return true; }
    void beep() override { }

private:
    const char* m_program;
};

// The longest time between two firings of a 5 ms timer while it runs.
class GapProbe {
public:
    GapProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
            ++m_turns;
        });
    }
    void start()
    {
        m_longest = 0;
        m_turns = 0;
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double longestMs() const { return m_longest / 1e6; }
    long turns() const { return m_turns; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
    long m_turns = 0;
};
