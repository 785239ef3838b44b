#include "datafile/rescue_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "competition/competition_state.h"
#include "datafile/data_file.h"
#include "screen/file_io.h"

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

// The bytes under the name, complete and flushed, or nothing: written beside it first and
// linked to the name, which fails rather than replace a file that is there.
enum class Placed { ok, name_taken, failed };
Placed place_file(const char* name, const std::vector<unsigned char>& bytes) {
    char temporary[] = ".rettung.XXXXXX";
    FileDescriptor file(::mkostemp(temporary, O_CLOEXEC));
    if (!file.is_open()) return Placed::failed;
    const bool written =
        write_all(file.get(), bytes.data(), bytes.size()) && ::fsync(file.get()) == 0 && file.close() == 0;
    Placed placed = Placed::failed;
    if (written) {
        if (::link(temporary, name) == 0) {
            placed = Placed::ok;
        } else if (errno == EEXIST) {
            placed = Placed::name_taken;
        } else {
            // A file system without hard links: the name made exclusively, then written.
            FileDescriptor direct(::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
            if (!direct.is_open()) {
                placed = errno == EEXIST ? Placed::name_taken : Placed::failed;
            } else if (write_all(direct.get(), bytes.data(), bytes.size()) && ::fsync(direct.get()) == 0 &&
                       direct.close() == 0) {
                placed = Placed::ok;
            }
        }
    }
    ::unlink(temporary);
    return placed;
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
        switch (place_file(name, bytes)) {
            case Placed::ok:
                return 0;
            case Placed::name_taken:
                continue;
            case Placed::failed:
                name[0] = '\0';
                return -1;
        }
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
