/*
 * Keeps a record per address with its recent wrong codes and the end of its shut-out. shut_out
 * only reads; count_wrong adds a code and, when the table is full, first has make_room free a
 * place. All times passed in must come from the same clock.
 */
#include "web/wrong_code_limit.h"

#include <algorithm>

namespace mv {

bool WrongCodeLimit::shut_out(const std::string& address, std::int64_t now, int& seconds_left) const {
    const auto found = m_records.find(address);
    if (found == m_records.end() || found->second.shut_until <= now) return false;
    // Adding 999 rounds up: 1 ms left is told as 1 second, 60000 ms as 60.
    seconds_left = static_cast<int>((found->second.shut_until - now + 999) / 1000);
    return true;
}

void WrongCodeLimit::count_wrong(const std::string& address, std::int64_t now) {
    if (m_records.find(address) == m_records.end() && m_records.size() >= MOST_ADDRESSES) make_room(now);
    Record& record = m_records[address];
    record.last = now;
    // Wrong codes sent during a shut-out do not lengthen it; they only renew last.
    if (record.shut_until > now) return;
    std::erase_if(record.wrong, [now](std::int64_t at) { return at <= now - WINDOW_MS; });
    record.wrong.push_back(now);
    if (static_cast<int>(record.wrong.size()) >= MOST_WRONG) {
        record.shut_until = now + SHUT_MS;
        // Counting starts afresh after the shut-out, with ten more codes to go.
        record.wrong.clear();
    }
}

void WrongCodeLimit::make_room(std::int64_t now) {
    // What is over no longer counts; if everything still does, the address quiet longest goes,
    // one that is turned away only when every one is.
    std::erase_if(m_records, [now](const auto& entry) {
        const Record& r = entry.second;
        return r.shut_until <= now && r.last <= now - WINDOW_MS;
    });
    if (m_records.size() < MOST_ADDRESSES) return;
    auto victim = m_records.end();
    for (auto it = m_records.begin(); it != m_records.end(); ++it) {
        if (victim == m_records.end()) {
            victim = it;
            continue;
        }
        const bool it_shut = it->second.shut_until > now;
        const bool victim_shut = victim->second.shut_until > now;
        if ((victim_shut && !it_shut) || (it_shut == victim_shut && it->second.last < victim->second.last))
            victim = it;
    }
    m_records.erase(victim);
}

}  // namespace mv
