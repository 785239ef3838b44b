#include "support/program_state.h"

#include <unistd.h>

#include "screen/file_io.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

#if MV_TEST_HAS_COMPETITION
#include "competition/competition_state.h"
#endif
#if MV_TEST_HAS_ENTRY
#include "entry/table_editor.h"
#endif
#if MV_TEST_HAS_DATAFILE
#include "datafile/journal_keeping.h"
#endif
#if MV_TEST_HAS_OUTPUT
#include "output/choosers.h"
#include "output/output_channel.h"
#include "output/output_menu.h"
#endif

namespace mv::test {

void reset_program_state() {
    set_backend(nullptr);
    reset_keyboard();
    set_key_wait_work(nullptr);
    clear_screen();
    file_write_call = ::write;
    file_link_call = ::link;
    replace_step_call = nullptr;
#if MV_TEST_HAS_COMPETITION
    reset_competition();
#endif
#if MV_TEST_HAS_ENTRY
    reset_table_editor();
#endif
#if MV_TEST_HAS_DATAFILE
    stop_journal();
#endif
#if MV_TEST_HAS_OUTPUT
    reset_output_channel();
    reset_choosers();
    output_device = OUTPUT_SCREEN;
#endif
}

}  // namespace mv::test
