/*
 * Puts the globals of the linked modules back to fixed starting values, one group of calls for
 * each module. The file operations and the hooks of the platform layer are reset unconditionally.
 * The screen, competition, fields, file menu and output groups are compiled in only where their
 * MV_TEST_HAS_ macro is nonzero, so an executable that leaves a module out needs none of its
 * symbols.
 */
#include "support/program_state.h"

#include <unistd.h>

#include "platform/file_io.h"
#include "platform/os_services.h"

#if MV_TEST_HAS_SCREEN
#include "screen/frame_renderer.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#endif
#if MV_TEST_HAS_COMPETITION
#include "competition/competition_state.h"
#endif
#if MV_TEST_HAS_FIELDS
#include "fields/field_format.h"
#include "fields/table_editor.h"
#endif
#if MV_TEST_HAS_FILEMENU
#include "filemenu/inbox_keeping.h"
#include "filemenu/journal_keeping.h"
#include "filemenu/load_save.h"
#endif
#if MV_TEST_HAS_OUTPUT
#include "output/choosers.h"
#include "output/output_channel.h"
#include "output/output_menu.h"
#endif

namespace mv::test {

void reset_program_state() {
    // These are global function pointers: what one test assigns to them would otherwise stay in
    // force for the next.
    file_write_call = ::write;
    file_sync_call = ::fsync;
    file_link_call = ::link;
    replace_step_call = nullptr;
    set_disk_error_question(nullptr);
    set_terminal_hand_off({});
#if MV_TEST_HAS_SCREEN
    set_backend(nullptr);
    reset_keyboard();
    set_key_wait_work(nullptr);
    clear_screen();
    set_rescue_file_naming(nullptr);
#endif
#if MV_TEST_HAS_COMPETITION
    reset_competition();
#endif
#if MV_TEST_HAS_FIELDS
    reset_table_editor();
    take_typed_fields();
#endif
#if MV_TEST_HAS_FILEMENU
    stop_journal();
    release_held_file();
    stop_inbox();
    set_inbox_news_shower(nullptr);
#endif
#if MV_TEST_HAS_OUTPUT
    reset_output_channel();
    reset_choosers();
    output_device = OUTPUT_SCREEN;
#endif
}

}  // namespace mv::test
