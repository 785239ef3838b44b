// A directory call for the disk-error guard's tests that fails with the given errors first and
// then succeeds.
#pragma once

#include <cerrno>
#include <cstddef>
#include <vector>

namespace mv::test {

struct ScriptedCall {
    std::vector<int> errors;
    int calls = 0;
    int operator()() {
        if (static_cast<std::size_t>(calls) >= errors.size()) {
            ++calls;
            return 0;
        }
        errno = errors[static_cast<std::size_t>(calls++)];
        return -1;
    }
};

}  // namespace mv::test
