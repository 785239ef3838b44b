// Compiled terminfo entries made by hand, in the layout the terminal libraries write, so that
// tests do not depend on the entries a machine has.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace mv::test {

// An extended string capability; an empty value with cancelled set is a cancelled one.
struct ExtendedString {
    std::string name;
    std::string value;
    bool cancelled = false;
};

inline void put_short(std::string& out, int value) {
    const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
    out += static_cast<char>(bits & 0xFFu);
    out += static_cast<char>(bits >> 8);
}

inline void put_number(std::string& out, int value, bool wide) {
    put_short(out, value);
    if (wide) put_short(out, 0);
}

inline void pad_to_even(std::string& out) {
    if (out.size() % 2 != 0) out += '\0';
}

// An entry with one standard boolean, number and two strings, an extended boolean (AX) and
// number (U8) before the extended strings, in the format with 32-bit numbers (wide) or 16-bit.
inline std::string compiled_entry(const std::vector<ExtendedString>& strings, bool wide = true) {
    std::string out;
    const std::string names = "mv-test|terminal of the tests";
    const std::string table = std::string("\x1b[H\0\x1b[2J\0", 8);
    put_short(out, wide ? 01036 : 0432);
    put_short(out, static_cast<int>(names.size() + 1));
    put_short(out, 1);
    put_short(out, 1);
    put_short(out, 2);
    put_short(out, static_cast<int>(table.size()));
    out += names;
    out += '\0';
    out += '\1';
    pad_to_even(out);
    put_number(out, 80, wide);
    put_short(out, 0);
    put_short(out, 4);
    out += table;
    pad_to_even(out);

    std::string values;
    std::vector<int> value_offsets;
    for (const ExtendedString& s : strings) {
        if (s.cancelled) {
            value_offsets.push_back(-2);
            continue;
        }
        value_offsets.push_back(static_cast<int>(values.size()));
        values += s.value;
        values += '\0';
    }
    std::string ext_names;
    std::vector<int> name_offsets;
    std::vector<std::string> all_names = {"AX", "U8"};
    for (const ExtendedString& s : strings) all_names.push_back(s.name);
    for (const std::string& name : all_names) {
        name_offsets.push_back(static_cast<int>(ext_names.size()));
        ext_names += name;
        ext_names += '\0';
    }
    const int count = static_cast<int>(strings.size());
    put_short(out, 1);
    put_short(out, 1);
    put_short(out, count);
    put_short(out, count + 2 + count);
    put_short(out, static_cast<int>(values.size() + ext_names.size()));
    out += '\1';
    pad_to_even(out);
    put_number(out, 1, wide);
    for (int offset : value_offsets) put_short(out, offset);
    for (int offset : name_offsets) put_short(out, offset);
    out += values;
    out += ext_names;
    return out;
}

// Writes an entry as the terminal name in a terminfo directory, where TERMINFO finds it.
inline void install_entry(const std::string& directory, const std::string& name, const std::string& entry) {
    const std::string letter_directory = directory + "/" + name.substr(0, 1);
    ::mkdir(directory.c_str(), 0755);
    ::mkdir(letter_directory.c_str(), 0755);
    std::ofstream(letter_directory + "/" + name, std::ios::binary) << entry;
}

}  // namespace mv::test
