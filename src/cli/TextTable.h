#pragma once

#include <cstddef>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tovek::cli {

// Columns of UTF-8 cells padded to a common width. Widths count terminal columns, so
// neither a key name such as "Ä" from a Windows layout nor a folder named in kana or
// hanzi pushes its row out of line.
//
// A short table keeps its rows (addRow, then print). A long one is printed as it is
// made: widen() with every row's cells, or widenTo() with a column's known width, and
// then printRow() for each row, so that no row is kept.
class TextTable final
{
public:
    enum class Align
    {
        Left,
        Right
    };

    explicit TextTable(std::vector<Align> columns);

    void addRow(std::vector<std::string> cells);

    // Two blanks between columns; no blanks at the end of a line.
    void print(std::ostream& out) const;

    void widen(std::span<const std::string_view> cells);
    void widenTo(std::size_t column, std::size_t width);
    void printRow(std::ostream& out, std::span<const std::string_view> cells) const;

private:
    void checkCells(std::size_t count) const;

    std::vector<Align> m_align;
    std::vector<std::size_t> m_widths;
    std::vector<std::vector<std::string>> m_rows;
    mutable std::string m_line; // reused from row to row
};

} // namespace tovek::cli
