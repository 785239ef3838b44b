// A terminal driven by the renderer's bytes, for the tests that look at what a terminal shows.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/code_page.h"
#include "screen/screen.h"

namespace mv::test {

// A terminal driven by the renderer's bytes, as xterm takes them with autowrap off: every
// sequence the renderer may send, and a failure for any other. It erases in the colours set,
// or, like GNU screen without bce, in its own colours (OWN), which no screen cell has.
class TerminalModel {
public:
    static constexpr int OWN = -1;
    static constexpr char32_t LOST = U'\uFFFD';  // a cell a resize took
    struct Cell {
        char32_t ch = U' ';
        int attr = OWN;
    };

    explicit TerminalModel(bool erases_in_colour) : m_erases_in_colour(erases_in_colour) {}

    void feed(const std::string& bytes) {
        for (std::size_t i = 0; i < bytes.size();) {
            const auto byte = static_cast<unsigned char>(bytes[i]);
            if (byte == 0x1b) {
                i = escape(bytes, i + 1);
            } else if (byte < 0x20) {
                control(byte);
                ++i;
            } else {
                char32_t ch = 0;
                if (!next_code_point(bytes, i, ch)) {
                    ADD_FAILURE() << "invalid UTF-8 at " << i;
                    return;
                }
                m_cells[m_row][m_col] = Cell{ch, attr()};
                if (m_col < SCREEN_COLS - 1) ++m_col;
            }
        }
    }

    // The window changes to rows x cols: what lay outside the smaller of the two windows is
    // lost, as a terminal cuts what a window loses and fills what it gains as it likes.
    void resize(int rows, int cols) {
        const int kept_rows = std::min(m_window_rows, rows);
        const int kept_cols = std::min(m_window_cols, cols);
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            for (int col = 0; col < SCREEN_COLS; ++col) {
                if (row >= kept_rows || col >= kept_cols) m_cells[row][col] = Cell{LOST, OWN};
            }
        }
        m_window_rows = rows;
        m_window_cols = cols;
    }

    // Empty when the terminal shows the screen exactly (glyph and attribute of every cell, the
    // cursor), else where it differs first.
    std::string differences(const Screen& screen) const {
        for (int row = 0; row < SCREEN_ROWS; ++row) {
            for (int col = 0; col < SCREEN_COLS; ++col) {
                const ScreenCell want = screen.cells[row][col];
                const char32_t glyph = want.ch == 0 ? U' ' : cp437_glyphs[want.ch];
                const Cell& shown = m_cells[row][col];
                if (shown.ch != glyph || shown.attr != want.attr) {
                    return "cell " + std::to_string(row) + "," + std::to_string(col) + ": shows U+" +
                           std::to_string(shown.ch) + " in " + std::to_string(shown.attr) + ", wants U+" +
                           std::to_string(glyph) + " in " + std::to_string(want.attr);
                }
            }
        }
        if (m_row != screen.cursor_row || m_col != screen.cursor_col) {
            return "cursor at " + std::to_string(m_row) + "," + std::to_string(m_col);
        }
        return "";
    }

private:
    static int pc_colour(int ansi) { return ((ansi & 1) << 2) | (ansi & 2) | ((ansi >> 2) & 1); }

    int attr() const {
        if (m_foreground < 0 || m_background < 0) return OWN;
        return (m_blink ? 0x80 : 0) | (pc_colour(m_background) << 4) | m_foreground;
    }
    Cell erased() const { return Cell{U' ', m_erases_in_colour ? attr() : OWN}; }

    void control(unsigned char byte) {
        switch (byte) {
            case '\r':
                m_col = 0;
                break;
            case '\b':
                if (m_col > 0) --m_col;
                break;
            case '\n':
                if (m_row == m_bottom) {
                    scroll(1);
                } else if (m_row < SCREEN_ROWS - 1) {
                    ++m_row;
                }
                break;
            default:
                ADD_FAILURE() << "control byte " << int(byte);
        }
    }

    // The rows of the scroll region move up (1) or down (-1) by one. The row brought in has the
    // terminal's own colours, as some terminals that erase in colour still do it.
    void scroll(int direction) {
        if (direction > 0) {
            for (int row = m_top; row < m_bottom; ++row)
                std::copy_n(m_cells[row + 1], SCREEN_COLS, m_cells[row]);
            std::fill_n(m_cells[m_bottom], SCREEN_COLS, Cell{});
        } else {
            for (int row = m_bottom; row > m_top; --row)
                std::copy_n(m_cells[row - 1], SCREEN_COLS, m_cells[row]);
            std::fill_n(m_cells[m_top], SCREEN_COLS, Cell{});
        }
    }

    // The sequence after an ESC at i; returns where the next one starts.
    std::size_t escape(const std::string& bytes, std::size_t i) {
        if (i < bytes.size() && bytes[i] == 'M') {
            if (m_row == m_top) {
                scroll(-1);
            } else if (m_row > 0) {
                --m_row;
            }
            return i + 1;
        }
        if (i >= bytes.size() || bytes[i] != '[') {
            ADD_FAILURE() << "escape sequence at " << i;
            return bytes.size();
        }
        std::vector<int> numbers;
        std::string number;
        for (++i; i < bytes.size(); ++i) {
            const char c = bytes[i];
            if (c >= '0' && c <= '9') {
                number += c;
            } else if (c == ';') {
                numbers.push_back(number.empty() ? 0 : std::stoi(number));
                number.clear();
            } else {
                if (!number.empty() || !numbers.empty())
                    numbers.push_back(number.empty() ? 0 : std::stoi(number));
                csi(c, numbers);
                return i + 1;
            }
        }
        ADD_FAILURE() << "unfinished sequence";
        return i;
    }

    void csi(char final, const std::vector<int>& numbers) {
        auto parameter = [&numbers](std::size_t k, int otherwise) {
            return k < numbers.size() && numbers[k] != 0 ? numbers[k] : otherwise;
        };
        switch (final) {
            case 'H':
                m_row = std::min(parameter(0, 1), SCREEN_ROWS) - 1;
                m_col = std::min(parameter(1, 1), SCREEN_COLS) - 1;
                break;
            case 'G':
                m_col = std::min(parameter(0, 1), SCREEN_COLS) - 1;
                break;
            case 'C':
                m_col = std::min(m_col + parameter(0, 1), SCREEN_COLS - 1);
                break;
            case 'D':
                m_col = std::max(m_col - parameter(0, 1), 0);
                break;
            case 'K':
                if (parameter(0, 0) == 1) {
                    std::fill(m_cells[m_row], m_cells[m_row] + m_col + 1, erased());
                } else {
                    EXPECT_TRUE(numbers.empty()) << "EL " << parameter(0, 0);
                    std::fill(m_cells[m_row] + m_col, m_cells[m_row] + SCREEN_COLS, erased());
                }
                break;
            case 'X':
                std::fill(m_cells[m_row] + m_col,
                          m_cells[m_row] + std::min(m_col + parameter(0, 1), SCREEN_COLS), erased());
                break;
            case 'J':
                if (parameter(0, 0) == 2) {
                    for (auto& row : m_cells) std::fill_n(row, SCREEN_COLS, erased());
                } else {
                    EXPECT_TRUE(numbers.empty()) << "ED " << parameter(0, 0);
                    std::fill(m_cells[m_row] + m_col, m_cells[m_row] + SCREEN_COLS, erased());
                    for (int row = m_row + 1; row < SCREEN_ROWS; ++row)
                        std::fill_n(m_cells[row], SCREEN_COLS, erased());
                }
                break;
            case 'r':
                m_top = parameter(0, 1) - 1;
                m_bottom = parameter(1, SCREEN_ROWS) - 1;
                m_row = 0;
                m_col = 0;
                break;
            case 'm':
                sgr(numbers);
                break;
            default:
                ADD_FAILURE() << "sequence ending in " << final;
        }
    }

    void sgr(const std::vector<int>& numbers) {
        if (numbers.empty()) {
            m_foreground = m_background = OWN;
            m_blink = false;
        }
        for (int n : numbers) {
            if (n == 0) {
                m_foreground = m_background = OWN;
                m_blink = false;
            } else if (n == 5 || n == 25) {
                m_blink = n == 5;
            } else if (n >= 30 && n <= 37) {
                m_foreground = pc_colour(n - 30);
            } else if (n >= 90 && n <= 97) {
                m_foreground = 8 + pc_colour(n - 90);
            } else if (n >= 40 && n <= 47) {
                m_background = n - 40;
            } else {
                ADD_FAILURE() << "SGR " << n;
            }
        }
    }

    bool m_erases_in_colour;
    int m_window_rows = SCREEN_ROWS;
    int m_window_cols = SCREEN_COLS;
    Cell m_cells[SCREEN_ROWS][SCREEN_COLS];
    int m_row = 0;
    int m_col = 0;
    int m_top = 0;
    int m_bottom = SCREEN_ROWS - 1;
    int m_foreground = OWN;
    int m_background = OWN;  // ANSI colour number
    bool m_blink = false;
};

}  // namespace mv::test
