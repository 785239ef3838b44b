#include "output/output_channel.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "competition/competition_state.h"
#include "datafile/data_file.h"
#include "platform/code_page.h"
#include "platform/file_io.h"
#include "screen/keyboard.h"
#include "screen/line_editor.h"
#include "screen/screen.h"

namespace mv {
namespace {

// Bytes gathered before they go to the file in one write.
constexpr std::size_t WRITE_CHUNK = 8192;

// The one output channel of the run.
class OutputChannel {
public:
    void start(FileDescriptor file) {
        m_file = std::move(file);
        m_pending.clear();
        m_error = 0;
        line = 0;
        column = 0;
        page_header = "";
    }

    // Bytes exactly as they go to the file; "\n" already turned into CR LF by the caller.
    void put(const char* bytes, std::size_t size) {
        m_pending.append(bytes, size);
        if (m_pending.size() >= WRITE_CHUNK) send();
    }
    void put(char byte) { put(&byte, 1); }

    // 0 when every byte reached the file and it closed cleanly; the errno of the first failure
    // otherwise.
    int finish() {
        send();
        if (m_file.close() != 0 && m_error == 0) m_error = errno;
        return m_error;
    }

    void abandon() {
        m_pending.clear();
        m_file.close();
    }

    const char* page_header = "";
    std::int16_t line = 0;
    std::int16_t column = 0;

private:
    // Once a write failed the rest is dropped: the list will not be delivered anyway.
    void send() {
        if (m_error == 0 && !m_pending.empty() &&
            !write_all(m_file.get(), m_pending.data(), m_pending.size())) {
            m_error = errno;
        }
        m_pending.clear();
    }

    FileDescriptor m_file;
    std::string m_pending;
    int m_error = 0;
};

OutputChannel channel;

// The spool file opened and emptied; an invalid descriptor when it cannot be (errno set).
FileDescriptor open_spool_file(const char* name) {
    // A list must never replace a competition.
    DataFileHeader header;
    if (probe_data_file(name, header) == 0) {
        errno = EEXIST;
        return FileDescriptor();
    }
    FileDescriptor file(open_regular_for_writing(name));
    if (file.is_open() && ::ftruncate(file.get(), 0) != 0) return FileDescriptor();
    return file;
}

}  // namespace

int open_output() {
    channel.line = 0;
    channel.column = 0;
    channel.page_header = "";
    write_text("Zur Ausgabe wird zunächst eine Datei zwischengespeichert\n\n"_cp);
    if (prompt_file_name(competition.spool_file_name, Competition::SPOOL_FILE_NAME_LENGTH) == KEY_ESC)
        return -1;
    FileDescriptor file = open_spool_file(competition.spool_file_name);
    if (!file.is_open()) {
        const int error = errno;
        write_text("\n\nAusgabedatei kann nicht geöffnet werden\n"_cp);
        if (error == EEXIST) {
            write_text("Das ist eine Wettkampfdatei, sie bleibt unverändert.\n"_cp);
        } else {
            console_print("Grund: %s\n", file_error_text(error));
        }
        read_key();
        return -1;
    }
    channel.start(std::move(file));
    output_text(TITLE_LINE);
    return 0;
}

int output_text(const char* text) {
    for (const char* p = text; *p != '\0'; ++p) {
        ++channel.column;
        if (channel.column > LINE_WIDTH_LIMIT || *p == '\n') {
            ++channel.line;
            // The line end that would be the page's 56th line is the page break itself.
            if (channel.line > PAGE_LENGTH) {
                new_page();
            } else {
                channel.put("\r\n", 2);
            }
            channel.column = 0;
        }
        if (*p != '\n') channel.put(*p);
    }
    return 0;
}

int output_format(const char* format, ...) {
    char buffer[FORMAT_BUFFER_SIZE];
    std::va_list args;
    va_start(args, format);
    const int length = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (length < 0 || length >= FORMAT_BUFFER_SIZE) return -1;
    output_text(buffer);
    return length;
}

void set_page_header(const char* text) {
    channel.page_header = text;
    if (channel.line + 5 >= PAGE_LENGTH) {
        new_page();
    } else {
        output_text("\n");
        output_text(text);
    }
}

int keep_lines(int n) {
    if (channel.line + n <= PAGE_LENGTH) return 0;
    new_page();
    return 1;
}

void new_page() {
    channel.line = 0;
    channel.column = 0;
    channel.put("\r\n\f\r\n", 5);
    output_text(TITLE_LINE);
    output_text(channel.page_header);
}

int close_output() {
    if (channel.column != 0 && channel.line != 0) channel.put("\r\n\f", 3);
    const int error = channel.finish();
    if (error == 0) return 0;
    console_print("\n\nFehler beim Schreiben der Ausgabedatei: %s\n", file_error_text(error));
    read_key();
    return -1;
}

int output_line() { return channel.line; }
int output_column() { return channel.column; }

void reset_output_channel() {
    channel.abandon();
    channel.line = 0;
    channel.column = 0;
    channel.page_header = "";
}

}  // namespace mv
