/*
 * Ends an empty list: notice, key, then -1 to pass on.
 */
#include "output/empty_list.h"

#include "screen/keyboard.h"
#include "screen/screen.h"

namespace mv {

int report_nobody(const char* notice) {
    write_text(notice);
    read_key();
    return -1;
}

}  // namespace mv
