// How the work of an evening grows with the field: the result list of a category, the fencing
// grid, the duplicate-name check, load and save, for 50, 100, 150 and 200 participants, all in
// one category (the largest list and grid). Not a test: run it by hand, in an empty directory
// (it writes its files there):
//   mkdir -p /tmp/scale && cd /tmp/scale && /path/to/build/bench/scale_bench
//
// Each figure is the median of several runs, in milliseconds of wall time. The screens run on
// the headless backend, so the time is the program's own work, without the terminal.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "competition/category.h"
#include "competition/competition_state.h"
#include "competition/defaults.h"
#include "datafile/data_file.h"
#include "entry/results_entry.h"
#include "output/fencing_list.h"
#include "output/output_channel.h"
#include "output/result_list.h"
#include "scoring/ordering.h"
#include "screen/headless.h"
#include "screen/keyboard.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int RUNS = 15;

// n participants of Jugend A männl. with results that give every one a different total.
void fill_competition(int n) {
    mv::reset_competition();
    mv::set_defaults();
    std::strcpy(mv::competition.spool_file_name, "drucker");
    for (int i = 0; i < n; ++i) {
        mv::Participant p{};
        std::snprintf(p.name, sizeof p.name, "Name%03d", i % 1000);
        std::snprintf(p.first_name, sizeof p.first_name, "Vorname%03d", i % 1000);
        p.group = 'A';
        p.sex = 'M';
        p.birth_year = static_cast<std::int16_t>(80 + i % 10);
        p.swim_time = 23400 + 37 * i;
        p.run_time = 63000 + 113 * i;
        p.shooting_rings = static_cast<std::int16_t>(172 - i % 40);
        p.fencing_wins = static_cast<std::int16_t>(i % 50);
        p.riding_points = static_cast<std::int16_t>(1100 - i);
        mv::competition.participants.push_back(p);
    }
    mv::competition.participant_count = static_cast<std::int16_t>(n);
    mv::competition.capacity = static_cast<std::int16_t>(n);
    mv::recount_categories(mv::competition);
}

double median_ms(const std::function<void()>& work) {
    std::vector<double> times;
    for (int run = 0; run < RUNS; ++run) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// A list written as the menu writes it: Enter at the file-name prompt, then the list.
void write_list(mv::HeadlessSession& session, const std::function<void()>& body) {
    session.keys().press(mv::KEY_ENTER);
    if (mv::open_output() != 0) return;
    body();
    mv::close_output();
}

}  // namespace

int main() {
    mv::HeadlessSession session;
    std::printf(
        "| Participants | Result list | Fencing grid (N = all) | Duplicate-name check | Load | Save |\n");
    std::printf("|---|---|---|---|---|---|\n");
    for (int n : {50, 100, 150, 200}) {
        fill_competition(n);
        // The result list opens the channel itself.
        const double list = median_ms([&] {
            mv::sort_participants(mv::competition);
            session.keys().press(mv::KEY_ENTER);
            mv::write_result_list(mv::CATEGORY_A_MALE);
        });
        const double grid =
            median_ms([&] { write_list(session, [n] { mv::write_fencing_grid(mv::CATEGORY_A_MALE, n); }); });
        const double duplicates = median_ms([] { mv::check_duplicate_names(); });
        const double save = median_ms([&] {
            int error = 0;
            [[maybe_unused]] const mv::WriteResult result =
                mv::write_data_file("scale.dat", mv::encode_data_file(mv::competition), true, error);
        });
        int loaded = 0;
        const double load = median_ms([&] {
            std::vector<unsigned char> read;
            mv::read_data_file("scale.dat", read);
            if (mv::load_data_bytes(read.data(), read.size()) == 0 && mv::competition.participant_count == n)
                ++loaded;
        });
        if (loaded != RUNS) std::printf("(the load of %d participants failed)\n", n);
        std::printf("| %d | %.2f ms | %.2f ms | %.2f ms | %.3f ms | %.2f ms |\n", n, list, grid, duplicates,
                    load, save);
    }
    std::printf("\nThe save includes flushing the file and its directory to the disk.\n");
    return 0;
}
