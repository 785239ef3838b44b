#include "datafile/rescue_file.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "competition/competition_state.h"
#include "datafile/data_file.h"
#include "platform/file_io.h"

namespace mv {
namespace {

constexpr int MOST_RESCUE_FILES = 100;

void rescue_name(int number, char (&name)[RESCUE_NAME_SIZE]) {
    if (number == 0) {
        std::snprintf(name, sizeof name, "rettung.dat");
    } else {
        std::snprintf(name, sizeof name, "rettung%d.dat", number);
    }
}

}  // namespace

bool needs_rescue() {
    if (competition.participant_count <= 0 && competition.title[0] == '\0') return false;
    if (competition.data_file_name[0] == '\0') return true;
    std::vector<unsigned char> saved;
    if (read_data_file(competition.data_file_name, saved) != 0) return true;
    return saved != encode_data_file(competition);
}

int write_rescue_file(char (&name)[RESCUE_NAME_SIZE]) {
    const std::vector<unsigned char> bytes = encode_data_file(competition);
    for (int number = 0; number < MOST_RESCUE_FILES; ++number) {
        rescue_name(number, name);
        int error = 0;
        const WriteResult result = write_new_file(name, bytes, error);
        if (result == WriteResult::ok) return 0;
        if (result != WriteResult::cannot_create || error != EEXIST) break;
    }
    name[0] = '\0';
    return -1;
}

std::string find_rescue_file() {
    char name[RESCUE_NAME_SIZE];
    for (int number = MOST_RESCUE_FILES - 1; number >= 0; --number) {
        rescue_name(number, name);
        if (::access(name, F_OK) == 0) return name;
    }
    return "";
}

}  // namespace mv
