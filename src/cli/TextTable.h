#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tovek::cli {

// Columns of UTF-8 cells padded to a common width. Widths count code points, so a key
// name such as "Ä" from a Windows layout does not push its row out of line.
class TextTable final
{
public:
    enum class Align
    {
        Left,
        Right
    };

    explicit TextTable(std::vector<Align> columns) : m_align(std::move(columns)) {}

    void addRow(std::vector<std::string> cells);

    // Two blanks between columns; no blanks at the end of a line.
    void print(std::ostream& out) const;

private:
    std::vector<Align> m_align;
    std::vector<std::vector<std::string>> m_rows;
};

} // namespace tovek::cli
