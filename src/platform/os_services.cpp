#include "platform/os_services.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>

#include "platform/code_page.h"

namespace mv {
namespace {

constexpr int DRIVE_C = 3;

DiskErrorQuestion disk_error_question = nullptr;
TerminalHandOff terminal_hand_off;

// How long a wait for a child goes without looking whether a signal asked the program to end:
// a signal interrupts the wait at once, this catches one that came just before it began.
constexpr int SIGNAL_CHECK_MS = 200;
// Without a descriptor of the child to wait on, how often to look whether it ended.
constexpr int CHILD_CHECK_MS = 20;

// A signal that asked the program to end while it waits for a child ends it from here, through
// the terminal's owner, which writes the rescue first.
void end_if_asked_from_outside() {
    if (terminal_hand_off.end_if_asked_from_outside != nullptr) terminal_hand_off.end_if_asked_from_outside();
}

bool is_disk_error(int error) { return error == EIO || error == ENOMEDIUM; }

// Ignores one signal in this process for its lifetime: SIGINT and SIGQUIT while a child has
// the terminal, as a shell does while it waits for a command (the keys typed for the child must
// not end the program), and SIGPIPE while the parent writes into a child's input (a child that
// ends early must not end the program).
class IgnoredSignal {
public:
    explicit IgnoredSignal(int signal_number) : m_signal(signal_number) {
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        ::sigaction(m_signal, &ignore, &m_previous);
    }
    ~IgnoredSignal() { ::sigaction(m_signal, &m_previous, nullptr); }
    IgnoredSignal(const IgnoredSignal&) = delete;
    IgnoredSignal& operator=(const IgnoredSignal&) = delete;

private:
    int m_signal;
    struct sigaction m_previous {};
};

void close_if_open(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

// The pipes of one child: its input (fed from a text, or /dev/null), its collected output,
// and the report of a failed exec.
struct ChildPipes {
    int report[2] = {-1, -1};
    int input[2] = {-1, -1};
    int output[2] = {-1, -1};
    int null_input = -1;

    ~ChildPipes() {
        for (int* fd : {&report[0], &report[1], &input[0], &input[1], &output[0], &output[1], &null_input})
            close_if_open(*fd);
    }

    bool open(bool collect, bool feed) {
        if (::pipe2(report, O_CLOEXEC) != 0) return false;
        if (feed && ::pipe2(input, O_CLOEXEC) != 0) return false;
        if (collect && !feed) {
            null_input = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (null_input < 0) return false;
        }
        return !collect || ::pipe2(output, O_CLOEXEC) == 0;
    }
};

// Writes the input pieces into the child and collects what it writes, without either side
// waiting for the other to drain a full pipe. A failed piece ends the child first, so that it
// never takes the input cut short for whole.
void exchange(pid_t child, int input_fd, const InputPieces* next_piece, int output_fd, std::string* output) {
    std::string piece;
    std::size_t written = 0;
    if (input_fd >= 0) ::fcntl(input_fd, F_SETFL, O_NONBLOCK);
    while (input_fd >= 0 || output_fd >= 0) {
        pollfd fds[2] = {{input_fd, POLLOUT, 0}, {output_fd, POLLIN, 0}};
        const int ready = ::poll(fds, 2, SIGNAL_CHECK_MS);
        end_if_asked_from_outside();
        if (ready <= 0) {
            if (ready == 0 || errno == EINTR) continue;
            break;
        }
        if (input_fd >= 0 && (fds[0].revents & (POLLOUT | POLLERR | POLLHUP)) != 0) {
            if (written == piece.size()) {
                piece.clear();
                written = 0;
                int more = 1;
                while (more > 0 && piece.empty()) more = (*next_piece)(piece);
                if (more < 0) ::kill(child, SIGTERM);
                if (more <= 0) piece.clear();
            }
            if (piece.empty()) {
                close_if_open(input_fd);
            } else {
                const ssize_t n = ::write(input_fd, piece.data() + written, piece.size() - written);
                if (n > 0) written += static_cast<std::size_t>(n);
                if (n < 0 && errno != EAGAIN && errno != EINTR) close_if_open(input_fd);
            }
        }
        if (output_fd >= 0 && (fds[1].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
            char buffer[4096];
            const ssize_t n = ::read(output_fd, buffer, sizeof buffer);
            if (n > 0) {
                output->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close_if_open(output_fd);
            }
        }
    }
    close_if_open(input_fd);
    close_if_open(output_fd);
}

// Waits for the child to end, looking after every wake whether a signal asked the program to
// end (the backend then ends it from here). 0 with status set, or -1.
int wait_for_child(pid_t child, int& status) {
    // A descriptor that becomes readable when the child ends (Linux 5.3 and later).
    const int child_fd = static_cast<int>(::syscall(SYS_pidfd_open, child, 0));
    int result = 0;
    for (;;) {
        const pid_t ended = ::waitpid(child, &status, WNOHANG);
        if (ended == child) break;
        if (ended < 0 && errno != EINTR) {
            result = -1;
            break;
        }
        pollfd wait{child_fd, POLLIN, 0};
        ::poll(&wait, 1, child_fd >= 0 ? SIGNAL_CHECK_MS : CHILD_CHECK_MS);
        end_if_asked_from_outside();
    }
    if (child_fd >= 0) ::close(child_fd);
    return result;
}

// Starts argv and waits for it. With output, its standard output and error are collected and
// its input comes from next_piece (or /dev/null without one); otherwise it shares the program's
// streams.
int spawn_and_wait(const std::vector<std::string>& argv, const InputPieces* next_piece, std::string* output) {
    if (argv.empty() || argv[0].empty()) return -1;
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    ChildPipes pipes;
    const bool collect = output != nullptr;
    const bool feed = collect && next_piece != nullptr;
    if (!pipes.open(collect, feed)) return -1;

    pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGINT, SIG_DFL);
        std::signal(SIGQUIT, SIG_DFL);
        std::signal(SIGPIPE, SIG_DFL);
        if (collect) {
            ::dup2(feed ? pipes.input[0] : pipes.null_input, STDIN_FILENO);
            ::dup2(pipes.output[1], STDOUT_FILENO);
            ::dup2(pipes.output[1], STDERR_FILENO);
        }
        ::execvp(args[0], args.data());
        int error = errno;
        [[maybe_unused]] ssize_t ignored = ::write(pipes.report[1], &error, sizeof error);
        ::_exit(127);
    }
    close_if_open(pipes.report[1]);
    close_if_open(pipes.input[0]);
    close_if_open(pipes.output[1]);
    close_if_open(pipes.null_input);
    if (child < 0) return -1;

    if (collect) {
        IgnoredSignal broken_pipe(SIGPIPE);
        int input_fd = feed ? pipes.input[1] : -1;
        pipes.input[1] = -1;
        int output_fd = pipes.output[0];
        pipes.output[0] = -1;
        exchange(child, input_fd, next_piece, output_fd, output);
    }

    int exec_error = 0;
    ssize_t reported;
    do {
        reported = ::read(pipes.report[0], &exec_error, sizeof exec_error);
    } while (reported < 0 && errno == EINTR);

    int status = 0;
    if (wait_for_child(child, status) != 0) return -1;
    if (reported == static_cast<ssize_t>(sizeof exec_error)) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

}  // namespace

void set_disk_error_question(DiskErrorQuestion question) { disk_error_question = question; }

void set_terminal_hand_off(TerminalHandOff hand_off) { terminal_hand_off = hand_off; }

int with_disk_error_guard(const std::function<int()>& call) {
    for (;;) {
        errno = 0;
        int result = call();
        if (result == 0 || !is_disk_error(errno)) return result;
        if (disk_error_question == nullptr || disk_error_question() == 0) return result;
    }
}

bool drive_form_of(const std::string& path, std::string& drive_form) {
    if (path.empty() || path[0] != '/') return false;
    std::string form = "C:";
    std::size_t pos = 0;
    while (pos < path.size()) {
        char32_t ch = 0;
        if (!next_code_point(path, pos, ch)) return false;
        if (ch == '\\') return false;  // would read back as a separator
        if (ch == '/') {
            // Repeated separators name the same directory.
            if (form.back() != '\\') form += '\\';
        } else if (ch < 0x80) {
            form += static_cast<char>(ch);
        } else {
            // Only codes that read back as the same character: above 127 every code is a
            // letter or sign of its own, below it the code is ASCII.
            int code = cp437_from_unicode(ch);
            if (code < 0x80) return false;
            form += static_cast<char>(static_cast<unsigned char>(code));
        }
    }
    if (form.size() > 3 && form.back() == '\\') form.pop_back();
    drive_form = form;
    return true;
}

bool path_of_drive_form(const std::string& drive_form, std::string& path) {
    std::string rest = drive_form;
    if (rest.size() >= 2 && rest[1] == ':') {
        if (rest[0] != 'C' && rest[0] != 'c') return false;
        rest.erase(0, 2);
        // "C:" alone is the current directory of drive C, which is the current directory.
        if (rest.empty()) rest = ".";
    }
    if (rest.empty()) return false;
    std::string result;
    for (char c : rest) {
        auto code = static_cast<unsigned char>(c);
        if (code == '\\') {
            result += '/';
        } else if (code < 0x80) {
            result += c;
        } else {
            append_utf8(cp437_glyphs[code], result);
        }
    }
    path = result;
    return true;
}

int get_cwd(char* buf, int len) {
    if (buf == nullptr || len <= 0) return -1;
    buf[0] = '\0';
    std::string path;
    int result = with_disk_error_guard([&path] {
        char current[PATH_MAX];
        if (::getcwd(current, sizeof current) == nullptr) return -1;
        path = current;
        return 0;
    });
    std::string form;
    if (result != 0 || !drive_form_of(path, form)) return -1;
    if (form.size() + 1 > static_cast<std::size_t>(len)) return -1;
    std::memcpy(buf, form.c_str(), form.size() + 1);
    return 0;
}

int change_dir(const char* path) {
    std::string target;
    if (path == nullptr || !path_of_drive_form(path, target)) return -1;
    return with_disk_error_guard([&target] { return ::chdir(target.c_str()); }) == 0 ? 0 : -1;
}

int select_drive(int drive) { return drive == DRIVE_C ? 0 : -1; }

int run_command(const std::vector<std::string>& argv) {
    if (terminal_hand_off.suspend != nullptr) terminal_hand_off.suspend();
    int status;
    {
        IgnoredSignal interrupt(SIGINT);
        IgnoredSignal quit(SIGQUIT);
        status = spawn_and_wait(argv, nullptr, nullptr);
    }
    if (terminal_hand_off.resume != nullptr) terminal_hand_off.resume();
    return status;
}

int run_command_quietly(const std::vector<std::string>& argv, std::string& output) {
    output.clear();
    return spawn_and_wait(argv, nullptr, &output);
}

int run_command_with_input(const std::vector<std::string>& argv, const std::string& input,
                           std::string& output) {
    bool given = false;
    const InputPieces whole = [&input, &given](std::string& piece) {
        if (given) return 0;
        given = true;
        piece = input;
        return 1;
    };
    return run_command_with_input_pieces(argv, whole, output);
}

int run_command_with_input_pieces(const std::vector<std::string>& argv, const InputPieces& next_piece,
                                  std::string& output) {
    output.clear();
    return spawn_and_wait(argv, &next_piece, &output);
}

}  // namespace mv
