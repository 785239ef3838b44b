/*
 * Decides whether the competition in memory differs from what is on disk, and writes it to a
 * numbered rescue file if the caller asks for that. The current directory is tried first and the
 * state directory second, with the same encoded bytes. The path of the file written is then passed
 * to the rescue record.
 */
#include "datafile/rescue_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "competition/competition_state.h"
#include "datafile/data_file.h"
#include "datafile/journal_trailer.h"
#include "datafile/rescue_record.h"
#include "platform/file_io.h"

namespace mv {
namespace {

constexpr int MOST_RESCUE_FILES = 100;

// The directory is put in front as it stands, so it must be empty or end in a slash. Number 0
// gives "rettung.dat", 7 gives "rettung7.dat".
std::string rescue_name(const std::string& directory, int number) {
    char name[24];
    if (number == 0) {
        std::snprintf(name, sizeof name, "rettung.dat");
    } else {
        std::snprintf(name, sizeof name, "rettung%d.dat", number);
    }
    return directory + name;
}

// The first free rescue name in directory ("" or a path ending in a slash) written with bytes;
// its name, or "" with error set.
std::string write_in(const std::string& directory, const std::vector<unsigned char>& bytes, int& error) {
    error = EEXIST;
    for (int number = 0; number < MOST_RESCUE_FILES; ++number) {
        const std::string name = rescue_name(directory, number);
        const WriteResult result = write_new_file(name.c_str(), bytes, error);
        if (result == WriteResult::ok) return name;
        // Only a name already taken leads to the next number. Any other failure ends the search,
        // and its errno stays in error.
        if (result != WriteResult::cannot_create || error != EEXIST) break;
    }
    return "";
}

// The first rescue name in directory that no file bears.
std::string first_free_in(const std::string& directory) {
    // Only looks and reserves nothing, so another program may take the name before it is written.
    for (int number = 0; number < MOST_RESCUE_FILES; ++number) {
        const std::string name = rescue_name(directory, number);
        if (::access(name.c_str(), F_OK) != 0) return name;
    }
    return rescue_name(directory, 0);
}

}  // namespace

bool needs_rescue() {
    if (competition.participant_count <= 0 && competition.title[0] == '\0') return false;
    if (competition.data_file_name[0] == '\0') return true;
    std::vector<unsigned char> saved;
    // A data file that cannot be read counts as unsaved work, so in doubt the answer is true.
    if (read_data_file(competition.data_file_name, saved) != 0) return true;
    return saved != encode_data_file(competition);
}

int write_rescue_file(std::string& path, int& directory_error, const std::string& kept_for) {
    const std::vector<unsigned char> bytes =
        with_journal_trailer(encode_data_file(competition), {kept_for, own_process()});
    path.clear();
    directory_error = 0;
    std::string name = write_in("", bytes, directory_error);
    if (!name.empty()) {
        // write_in leaves the EEXIST of names it passed over, which is no failure once a file is
        // written.
        directory_error = 0;
        path = absolute_path_of(name.c_str());
        if (path.empty()) path = name;
    } else {
        const std::string state = state_directory();
        // A separate variable, so that a second failure does not overwrite the current directory's
        // reason.
        int error = 0;
        if (state.empty() || make_state_directory() != 0) return -1;
        name = write_in(state + "/", bytes, error);
        if (name.empty()) return -1;
        path = name;
    }
    // The result is not looked at: the file is already written, and a failed record does not turn
    // that into a failure.
    record_rescue(path);
    return 0;
}

std::string next_rescue_file_name() {
    if (::access(".", W_OK) == 0) return first_free_in("");
    const std::string state = state_directory();
    return state.empty() ? first_free_in("") : first_free_in(state + "/");
}

}  // namespace mv
