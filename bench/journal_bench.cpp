// What the journal costs a change at 200 participants: the check at every wait for a key (the
// competition's bytes against those written last) and a write of the journal (a temporary file
// beside it, written, flushed to the disk, renamed over the journal). Not a test: run it by hand
// in a directory of the disk to be measured (it writes journal.jnl there and removes it):
//   mkdir -p /tmp/journal && cd /tmp/journal && /path/to/build/bench/journal_bench
//
// The write is timed over 101 writes, each after a change; the check over 10,000 waits.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "competition/competition_state.h"
#include "competition/defaults.h"
#include "datafile/data_file.h"
#include "datafile/journal.h"
#include "datafile/rescue_record.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int PARTICIPANTS = 200;
constexpr int WRITES = 101;
constexpr int CHECKS = 10000;

double ms_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

}  // namespace

int main() {
    mv::reset_competition();
    mv::set_defaults();
    for (int i = 0; i < PARTICIPANTS; ++i) {
        mv::Participant p{};
        std::snprintf(p.name, sizeof p.name, "Name%03d", i);
        p.group = 'A';
        p.sex = 'M';
        p.swim_time = 23400 + 37 * i;
        mv::competition.participants.push_back(p);
    }
    mv::competition.participant_count = PARTICIPANTS;
    mv::competition.capacity = PARTICIPANTS;

    // The check at a wait for a key when nothing changed.
    const std::vector<unsigned char> written = mv::encode_data_file(mv::competition);
    int changed = 0;
    auto start = Clock::now();
    for (int i = 0; i < CHECKS; ++i) changed += mv::encode_data_file(mv::competition) != written ? 1 : 0;
    const double check_us = ms_since(start) * 1000.0 / CHECKS;

    std::string directory = mv::absolute_path_of("journal.jnl");
    directory.erase(directory.rfind('/'));
    // The record of the journal goes beside it, not into the user's state directory.
    ::setenv("XDG_STATE_HOME", directory.c_str(), 1);
    mv::JournalFile journal;
    std::vector<double> times;
    for (int i = 0; i < WRITES; ++i) {
        mv::participant(i % PARTICIPANTS).run_time = 60000 + i;  // a field left
        int error = 0;
        start = Clock::now();
        const mv::WriteResult result =
            journal.write(directory, "", mv::encode_data_file(mv::competition), error);
        times.push_back(ms_since(start));
        if (result != mv::WriteResult::ok) {
            std::printf("the journal could not be written: %s\n", std::strerror(error));
            return 1;
        }
    }
    journal.remove();
    std::error_code ignored;
    std::filesystem::remove_all(directory + "/malvetrin", ignored);
    std::sort(times.begin(), times.end());
    std::printf("| Check at a key wait | Journal write, median | 90 %% | Slowest |\n|---|---|---|---|\n");
    std::printf("| %.1f µs | %.2f ms | %.2f ms | %.2f ms |\n", check_us, times[times.size() / 2],
                times[times.size() * 9 / 10], times.back());
    return changed == 0 ? 0 : 1;
}
