// The program's state as a fresh start has it, before every test.
#pragma once

namespace mv::test {

// Puts back every piece of global state the test executable links: the competition, the
// table editor's mode and region, the keyboard, the file write call and the screen. The test
// main runs it before each test, so a failing test cannot leave a mode on for the next one.
void reset_program_state();

}  // namespace mv::test
