#include "web/file_watch.h"

#include <sys/stat.h>

#include <cerrno>

#include "companion/competition_files.h"
#include "companion/text_forms.h"
#include "web/page_directory.h"

namespace mv {

namespace {

std::int64_t nanoseconds(const timespec& time) {
    return static_cast<std::int64_t>(time.tv_sec) * 1000000000 + time.tv_nsec;
}

}  // namespace

FileMark mark_of(const std::string& path) {
    struct stat info {};
    FileMark mark;
    if (::stat(path.c_str(), &info) != 0) return mark;
    mark.present = true;
    mark.device = info.st_dev;
    mark.inode = info.st_ino;
    mark.size = info.st_size;
    mark.modified_ns = nanoseconds(info.st_mtim);
    mark.changed_ns = nanoseconds(info.st_ctim);
    mark.modified = info.st_mtim.tv_sec;
    return mark;
}

std::string local_time(std::time_t time) {
    std::tm parts{};
    if (::localtime_r(&time, &parts) == nullptr) return "?";
    char text[32];
    if (std::strftime(text, sizeof text, "%d.%m.%Y, %H:%M:%S", &parts) == 0) return "?";
    return text;
}

LiveWatch::LiveWatch(const LiveOptions& options, const LivePageSettings& settings, StateBox& box,
                     std::string token_base)
    : m_options(options), m_settings(settings), m_box(box), m_token_base(std::move(token_base)) {}

bool LiveWatch::look(bool first, std::string& error) {
    const FileMark before = mark_of(m_options.path);
    if (!first && before == m_mark) return false;
    std::string failure;
    if (!before.present) {
        failure = m_options.path + ": kann nicht gelesen werden: " + error_text(errno);
    } else if (load_competition(m_options.path, failure) == 0) {
        // A file written in place (not by a save of the program) may have changed while it was
        // read; it is read again once it stands still.
        if (!(mark_of(m_options.path) == before)) return false;
        m_settings.stand = local_time(before.modified);
        m_settings.links = LiveLinks::server;
        m_pages = render_live_pages(m_settings);
        if (!m_options.directory.empty()) {
            m_settings.links = LiveLinks::files;
            m_file_pages = render_live_pages(m_settings);
        }
        m_mark = before;
        publish("");
        if (!first && m_noted)
            m_options.note("Die Datendatei ist wieder lesbar; Stand " + m_settings.stand + ".\n");
        m_noted = false;
        return true;
    }
    if (first) {
        error = printable(failure);
        return false;
    }
    m_mark = before;
    const std::string prefix = m_options.path + ": ";
    std::string reason = failure.rfind(prefix, 0) == 0 ? failure.substr(prefix.size()) : failure;
    publish("Die Datendatei " + reason + ". Gezeigt wird der zuletzt gelesene Stand vom " + m_settings.stand +
            ".");
    m_options.note(printable(failure) + "; die Seiten zeigen weiter den Stand vom " + m_settings.stand +
                   ".\n");
    m_noted = true;
    return true;
}

void LiveWatch::publish(const std::string& note) {
    const std::string token = m_token_base + "-" + std::to_string(++m_generation);
    m_box.set(finished_state(m_pages, token, note));
    if (m_options.directory.empty()) return;
    m_files_state = finished_state(m_file_pages, token, note);
    write_directory();
}

void LiveWatch::write_directory() {
    std::string error;
    if (write_page_directory(m_options.directory, *m_files_state, error) != 0) {
        if (!m_directory_noted) m_options.note(printable(error) + "; die Anzeige läuft weiter.\n");
        m_directory_noted = true;
        return;
    }
    if (m_directory_noted)
        m_options.note("Das Verzeichnis " + printable(m_options.directory) + " ist wieder beschreibbar.\n");
    m_directory_noted = false;
}

}  // namespace mv
