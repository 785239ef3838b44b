// The guard against guessing the stations' codes: an address that sent ten wrong codes within a
// minute is turned away for a minute, whatever it sends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

namespace mv {

class WrongCodeLimit {
public:
    static constexpr int MOST_WRONG = 10;
    static constexpr std::int64_t WINDOW_MS = 60'000;
    static constexpr std::int64_t SHUT_MS = 60'000;
    // Addresses remembered at once; beyond, the one quiet longest is forgotten.
    static constexpr std::size_t MOST_ADDRESSES = 4096;

    // True while address is turned away at now (milliseconds of a steady clock); seconds_left
    // then says for how long still, rounded up.
    bool shut_out(const std::string& address, std::int64_t now, int& seconds_left) const;

    // Counts a wrong code from address at now; the tenth within a minute shuts it out.
    void count_wrong(const std::string& address, std::int64_t now);

    std::size_t remembered() const { return m_records.size(); }

private:
    struct Record {
        std::vector<std::int64_t> wrong;  // times of the wrong codes within the window, oldest first
        std::int64_t shut_until = 0;
        std::int64_t last = 0;
    };
    void make_room(std::int64_t now);

    std::unordered_map<std::string, Record> m_records;
};

}  // namespace mv
