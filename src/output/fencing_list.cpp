#include "output/fencing_list.h"

#include <algorithm>
#include <cstdint>

#include "competition/competition_state.h"
#include "fields/field_format.h"
#include "output/choosers.h"
#include "output/empty_list.h"
#include "output/output_channel.h"
#include "platform/code_page.h"
#include "screen/heading.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace mv {
namespace {

constexpr const char* HEADING = "\n    Fechtliste \n\n\n\n";
// Page settings below this are taken as this.
constexpr std::int16_t MIN_PAGE_CELLS = 10;
// A column page without the name part has room for this many more columns.
constexpr int EXTRA_COLUMNS = 6;

// The page layout of one grid: rows and columns of the first page, and how many row blocks
// and column pages the grid takes.
struct GridLayout {
    int n = 0;
    int rows = 0;
    int cols = 0;
    int first_rows = 0;
    int first_cols = 0;
    int row_blocks = 0;
    int column_pages = 0;

    GridLayout(int size, int rows_per_page, int cols_per_page)
        : n(size), rows(rows_per_page), cols(cols_per_page) {
        first_rows = std::min(rows, n);
        first_cols = std::min(cols, n);
        row_blocks = n / rows + (n % rows != 0 ? 1 : 0);
        const int wide = cols + EXTRA_COLUMNS;
        column_pages = n <= cols ? 1 : 1 + (n - cols) / wide + ((n - cols) % wide != 0 ? 1 : 0);
    }

    // The row after the last one of row block b.
    int block_end(int b) const { return b == 0 ? first_rows : std::min((b + 1) * rows, n); }
    // The first column number of column page p (2, 3, ...) and its number of columns.
    int page_first_column(int p) const { return cols + (cols + EXTRA_COLUMNS) * (p - 2) + 1; }
    int page_width(int p) const { return std::min(cols + EXTRA_COLUMNS, n - page_first_column(p) + 1); }
};

// The cells of one row, columns first to first + count - 1; the one of the row itself shaded.
void write_cells(int row, int first, int count) {
    for (int column = first; column < first + count; ++column) {
        output_text(column == row ? "\xB3\xB0\xB0" : "\xB3  ");
    }
    output_text("\n");
}

void write_crossings(int count) {
    for (int i = 0; i < count; ++i) output_text("\xC5\xC4\xC4");
    output_text("\n");
}

// Column page 1: the names and row numbers with the first columns, row block by row block.
// The row number k and the participant index j run on from one block to the next.
void write_first_column_page(const GridLayout& grid, Category category) {
    const int named = competition.category_counts[category];
    const int held = table_count();
    int k = 0;
    int j = 0;
    for (int b = 0; b < grid.row_blocks; ++b) {
        if (b > 0) new_page();
        while (k < grid.block_end(b)) {
            if (j >= held || category_of(participant(j)) == category) {
                ++k;
                output_text("               \xC4\xC4");
                write_crossings(grid.first_cols);
                // A count that were ever stale must not lead past the table.
                if (k <= named && j < held) {
                    // Cut in the print only: the records keep their names.
                    const Participant& p = participant(j);
                    output_format("%-8.8s %5.5s %2d", p.name, p.first_name, k);
                } else {
                    output_format("........ ..... %2d", k);
                }
                write_cells(k, 1, grid.first_cols);
            }
            ++j;
        }
    }
}

// A further column page: the same row blocks continued to the right, without names.
void write_further_column_page(const GridLayout& grid, int p) {
    const int first = grid.page_first_column(p);
    const int width = grid.page_width(p);
    for (int b = 0; b < grid.row_blocks; ++b) {
        new_page();
        if (b == 0) {
            for (int column = first; column < first + width; ++column) output_format("\xB3%2d", column);
            output_text("\n");
        }
        for (int row = b * grid.rows + 1; row <= grid.block_end(b); ++row) {
            write_crossings(width);
            write_cells(row, first, width);
        }
    }
}

// The count asked for as the grid takes it: 0 to the table's limit.
std::int16_t clamped_size(std::int16_t typed) { return std::clamp<std::int16_t>(typed, 0, MAX_PARTICIPANTS); }

}  // namespace

int fencing_list_action() {
    const int chosen = choose_category("Fechtliste");
    if (chosen < 0) return -1;
    const auto category = static_cast<Category>(chosen);
    const std::int16_t count = competition.category_counts[category];
    const std::int16_t fencers = competition.rating_basis.fencers[category];

    show_heading(HEADING);
    console_print("Anzahl der Teilnehmer in dieser Gruppe : %d\n", count);
    console_print("Anzahl der Teilnehmer beim Fechten     : %d\n\n", fencers);
    write_text("ACHTUNG : Ein normaler Drucker kann 80 Zeichen je Zeile\n");
    write_text("          und etwa 55 Zeilen auf eine DIN A4 drucken.   \n");
    write_text("          Dies bedeutet, daß bei dem Raster maximal 20 Spalten und 27 Zeilen\n"_cp);
    write_text("          auf ein Blatt passen. Um größere Listen drucken zu können, werden\n"_cp);
    write_text("          die überzähligen Zeilen und Spalten auf Extraseiten gedruckt\n"_cp);
    write_text("          und müssen dann von Hand aneinander geklebt werden\n"_cp);

    std::int16_t size = std::max(count, fencers);
    // The keys that end the three answers are not looked at: Esc keeps the value as well.
    write_text("\nWieviel Spalten passen auf eine Seite : ");
    edit_field('i', 4, &competition.fencing_columns_per_page);
    write_text("\nWieviel Zeilen  passen auf eine Seite : ");
    edit_field('i', 4, &competition.fencing_rows_per_page);
    write_text("\n\nFür wieviel Teilnehmer soll die Liste ausgedruckt werden ?"_cp);
    write_text("\n(Überzählige werden ohne Namen ausgegeben)                : "_cp);
    edit_field('i', 4, &size);

    competition.fencing_columns_per_page = std::max(competition.fencing_columns_per_page, MIN_PAGE_CELLS);
    competition.fencing_rows_per_page = std::max(competition.fencing_rows_per_page, MIN_PAGE_CELLS);
    size = clamped_size(size);

    show_heading(HEADING);
    if (size < 1) return report_nobody(NOBODY_NOTICE);
    if (open_output() != 0) return -1;
    write_fencing_grid(category, size);
    return close_output();
}

void write_fencing_grid(Category category, int n) {
    const GridLayout grid(n, competition.fencing_rows_per_page, competition.fencing_columns_per_page);
    set_page_header("");
    output_format(" Fechtliste f\x81r %s\n", category_labels[category]);
    output_text("================================\n\n");
    output_text("Name             ");
    for (int column = 1; column <= grid.first_cols; ++column) output_format("\xB3%2d", column);
    output_text("\n");
    write_first_column_page(grid, category);
    for (int p = 2; p <= grid.column_pages; ++p) write_further_column_page(grid, p);
}

}  // namespace mv
