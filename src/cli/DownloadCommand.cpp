// trellisway-cli download: saves the target of an address in a file, through
// the same exchange the crawl makes. The file is replaced only once the whole
// body arrived; on a terminal a progress line shows how far it got.
#include "CliCommand.h"
#include "ExchangeOptions.h"
#include "OptionTable.h"
#include "OutputFile.h"
#include "TerminalText.h"

#include "core/download/DownloadProgressText.h"
#include "core/download/TransferRate.h"
#include "retrieval/DownloadJob.h"
#include "retrieval/HttpSettings.h"
#include "url/URL.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

// The help text is assembled as this head, then the option lines from the table, then kUsageTail,
// so the option list sits between the two.
const char* const kUsageHead = "Usage: trellisway-cli download [OPTIONS] URL FILE\n"
                               "\n"
                               "Saves what URL names (a page, a picture, any file) in FILE. FILE is\n"
                               "replaced only once the whole file arrived: a failed or stopped download\n"
                               "leaves it as it was and no partial file beside it.\n"
                               "\n";
// These are the statuses runDownload returns: 0 after Succeeded, 1 for any other end state (a
// failed start included), 130 after a cancel, and 2 from ExchangeOptions::usageError or a refused
// output file.
const char* const kUsageTail
    = "\n"
      "On a terminal a progress line is shown on stderr. Exit status: 0 when the\n"
      "file was saved, 1 when the download failed, 130 when Ctrl-C stopped it, 2 for\n"
      "unusable arguments.\n";

// Written by the SIGINT handler and polled by waitForEnd at each 250 ms slice. It is never reset,
// so one Ctrl-C stops the download for the rest of the run.
std::atomic<int> g_interrupted { 0 };

// The handler only stores the flag. The cancel itself happens in the wait loop, outside signal
// context.
void onInterrupt(int)
{
    g_interrupted.store(1);
}

// Uses the steady clock, so changing the wall clock does not distort the transfer rate computed
// from these times.
int64_t nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Feeds the byte count to the rate tracker, then prints "name amount", adding " NN%" only when the
// total is known. With total 0 (unknown size), no percentage is shown. ", speed" is added only
// when the rate text is non-empty.
void showProgress(const DownloadJob& job, TransferRate& rate)
{
    const DownloadJob::Progress progress = job.progress();
    rate.add(nowMs(), progress.written);
    std::string line = DownloadProgressText::amountLine(
        TerminalText::clean(job.targetPath().c_str()), progress.written, progress.total);
    if (progress.total > 0) {
        line += ' ';
        line += std::to_string(DownloadProgressText::percent(progress.written, progress.total));
        line += '%';
    }
    const std::string speed = DownloadProgressText::rate(rate.bytesPerSecond());
    if (!speed.empty()) {
        line += ", ";
        line += speed;
    }
    // The carriage return and erase-line sequence overwrite the previous progress line instead of
    // adding a new one.
    std::fprintf(stderr, "\r\033[K%s", line.c_str());
    std::fflush(stderr);
}

// Runs the started download to its end, stopping it at Ctrl-C; whether
// Ctrl-C stopped it.
bool waitForEnd(DownloadJob& job)
{
    // Progress is drawn only when stderr is a terminal, so a redirected stderr gets no carriage
    // returns or escape sequences.
    const bool terminal = isatty(STDERR_FILENO) != 0;
    TransferRate rate;
    bool shown = false;
    // waitFor returns true once the job has ended. Each false return is one 250 ms slice, which
    // sets how quickly both Ctrl-C and the progress line respond.
    while (!job.waitFor(250)) {
        if (g_interrupted.load()) {
            // After cancel, the loop is left without waiting again. The outcome is then read from
            // the job's state.
            job.cancel();
            break;
        }
        if (terminal) {
            showProgress(job, rate);
            shown = true;
        }
    }
    // The progress line is erased only if one was drawn, so the message that follows starts on an
    // empty line.
    if (shown)
        std::fprintf(stderr, "\r\033[K");
    // The answer comes from the job state, not from the flag. A Ctrl-C that arrives after the job
    // ended therefore does not count as a stop.
    return job.progress().state == DownloadJob::State::Cancelled;
}

int runDownload(const std::vector<std::string>& args)
{
    ExchangeOptions options;
    // Download reads the address as written. Fetch keeps the default directory rule.
    options.pathRule = URL::kPathAsWritten;
    HttpSettings settings;
    URL url;
    OptionTable table("download");
    table.group("Options:\n", 24);
    options.addTo(table,
        "fail when the server sent nothing for this long\n"
        "(default 60, 0: wait for ever)");
    table.add(CliOption::helpLine("show this help"));
    // start returns a non-negative exit status for help or a usage error, and -1 to continue. A
    // count of 2 requires exactly URL and FILE.
    if (int status = options.start(table, kUsageHead + table.helpText() + kUsageTail, args, 2,
            "give an address and the file to save it in", settings, url);
        status >= 0)
        return status;
    const std::string& file = options.operands[1];
    // The output file is checked before any network traffic, so an unwritable target fails with
    // status 2 at once.
    if (std::string problem = outputFileProblem("the file", file); !problem.empty())
        return ExchangeOptions::usageError("download", problem);

    DownloadJob job(url, file, &settings);
    if (options.haveUser)
        job.setCredentials(options.user, options.password);
    // The handler is installed only around the job and the previous one is restored afterwards.
    // sa_flags stays zero.
    struct sigaction action { };
    action.sa_handler = onInterrupt;
    sigemptyset(&action.sa_mask);
    struct sigaction previous { };
    sigaction(SIGINT, &action, &previous);
    const bool started = job.start();
    // If start fails, waitForEnd is skipped. The state check below then reports the failure with
    // status 1.
    const bool interrupted = started && waitForEnd(job);
    sigaction(SIGINT, &previous, nullptr);
    if (interrupted) {
        std::fprintf(stderr, "Stopped; %s was not written.\n", TerminalText::quoted(file.c_str()).c_str());
        return 130;
    }
    if (job.progress().state != DownloadJob::State::Succeeded) {
        // The message may quote the server's status line.
        std::fprintf(stderr, "%s\n", TerminalText::clean(job.failure().c_str()).c_str());
        return 1;
    }
    return 0;
}

const CliCommandRegistration registration(
    { "download", "save what an address names in a file", &runDownload });

} // namespace
