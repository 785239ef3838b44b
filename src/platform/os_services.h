// The operating system as the program needs it: current drive and directory, change of
// directory, selection of a drive, and running a command.
//
// Directories are shown and edited in the program's own form: a drive letter, a colon and a
// backslash, then the path with backslashes, in code page 437. The file system root stands for
// drive C:, so C:\home\anna\wettkampf is /home/anna/wettkampf. No other drive exists.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace mv {

// The current drive and directory into buf (len bytes); 0, or -1 when it cannot be read or
// does not fit (buf is then empty).
int get_cwd(char* buf, int len);

// Makes path (drive form, or a path relative to the current directory with backslashes or
// slashes) the current directory; 0 or -1.
int change_dir(const char* path);

// Selects drive 1 (A), 2 (B), ...; only drive 3 (C) exists. 0 or -1.
int select_drive(int drive);

// The drive form of an absolute file system path (UTF-8), and the file system path of a drive
// form or relative path; false when the text does not convert (a character code page 437
// lacks, a backslash in a file name, a drive other than C).
bool drive_form_of(const std::string& path, std::string& drive_form);
bool path_of_drive_form(const std::string& drive_form, std::string& path);

// Asked when a drive cannot be read: 1 to try again, 0 to give up. The toolkit installs its
// question on the screen; without one (the companion command) a disk error gives up at once.
using DiskErrorQuestion = int (*)();
void set_disk_error_question(DiskErrorQuestion question);

// Runs call (0, or -1 with errno set) under the disk-error guard: as long as it fails with an
// input/output or no-medium error, the disk-error question decides whether to try again. The
// result of the last call.
int with_disk_error_guard(const std::function<int()>& call);

// Hands the terminal to a child and takes it back afterwards, and ends the program while a child
// runs when a signal asked it to; the toolkit installs its backend's. Without one a child simply
// shares the program's streams and a wait for it goes on.
struct TerminalHandOff {
    void (*suspend)() = nullptr;
    void (*resume)() = nullptr;
    void (*end_if_asked_from_outside)() = nullptr;
};
void set_terminal_hand_off(TerminalHandOff hand_off);

// Runs a command in the user's terminal and waits for it: the terminal goes back to its normal
// mode for the child and is taken back with a full redraw. The argument vector is passed as it
// is, never through a shell line. Returns the child's exit status (128 + the signal when a
// signal ended it), or -1 when it could not run.
int run_command(const std::vector<std::string>& argv);

// Runs a command without the terminal (input from /dev/null, standard output and error
// collected into output). The result as for run_command.
int run_command_quietly(const std::vector<std::string>& argv, std::string& output);

// The same with input as the command's standard input (a print command reading the text to
// print). A command that ends before it has read all of it does not end the program.
int run_command_with_input(const std::vector<std::string>& argv, const std::string& input,
                           std::string& output);

// The next piece of a command's input into piece: 1 when piece holds more, 0 at the end, -1
// when the input cannot be had (a read error).
using InputPieces = std::function<int(std::string& piece)>;

// The same with the input handed over piece by piece as the command reads it, so that a long
// input is never held whole. When next_piece fails, the command is ended before it sees the end
// of its input (a print command then prints nothing) and its status is returned as usual.
int run_command_with_input_pieces(const std::vector<std::string>& argv, const InputPieces& next_piece,
                                  std::string& output);

}  // namespace mv
