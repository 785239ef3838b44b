// The updates the renderer figures are measured on, as the program makes them.
//
// The program's own screens run from scripted keys (the main menu, the title field and the table
// of the participant entry); the viewer's screens, whose screen is not part of this program yet,
// are built with the toolkit the way the viewer draws: a page of list text put cell by cell on a
// cleared screen, one line on by a scroll of the whole screen and one new line at the bottom.
// Each update is what one key changes: the frames flushed and the scrolls noted until the
// program waits for the next key. Every renderer under test replays the same updates.
#pragma once

#include <string>
#include <vector>

#include "screen/screen.h"

namespace bench {

struct Event {
    enum Kind { FRAME, SCROLL } kind = FRAME;
    mv::Screen screen;  // FRAME: the screen flushed
    int top = 0;        // SCROLL: as Backend::note_scroll has them
    int bottom = 0;
    int lines = 0;
};

struct Update {
    std::string name;  // empty for the keys that only lead to the next update measured
    std::vector<Event> events;
};

// From the start of the program to the viewer's page change. The first update is the first
// frame of the main menu. Updates of the same name are alike and meant to be averaged: the
// viewer goes on by one line 24 times.
std::vector<Update> record_updates();

// The list the viewer shows, one code page 437 line a string: a result list of 60 participants,
// three lines each, as the program's result list lays it out.
std::vector<std::string> list_lines();

// Prints the update's name, the number of bytes sent for it and the bytes, ESC as \e and the
// other control bytes as \xNN.
void print_bytes(const Update& update, const std::string& bytes);

// The screen as the terminal shows it after a scroll of whole rows (lines > 0 up, < 0 down): the
// rows uncovered blank in attr_normal.
mv::Screen scrolled(const mv::Screen& screen, int top, int bottom, int lines);

}  // namespace bench
