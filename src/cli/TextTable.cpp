/*
 * Lines up cells by padding them to column widths that only ever grow. Kept rows widen the columns
 * as they are added; streamed rows depend on the caller widening first, as a printed line cannot
 * be realigned. Both end in printRow, which builds each line in a shared buffer.
 */
#include "cli/TextTable.h"

#include "document/Utf.h"

#include <algorithm>
#include <stdexcept>

namespace tovek::cli {

// The widths take their count from m_align, which is declared first and therefore initialised
// first.
TextTable::TextTable(std::vector<Align> columns)
    : m_align(std::move(columns)), m_widths(m_align.size(), 0)
{}

void TextTable::checkCells(std::size_t count) const
{
    if (count != m_align.size())
        throw std::logic_error("a table row needs one cell per column");
}

void TextTable::addRow(std::vector<std::string> cells)
{
    checkCells(cells.size());
    const std::vector<std::string_view> views(cells.begin(), cells.end());
    widen(views);
    m_rows.push_back(std::move(cells));
}

void TextTable::widen(std::span<const std::string_view> cells)
{
    checkCells(cells.size());
    for (std::size_t column = 0; column < cells.size(); ++column)
        widenTo(column, document::displayWidth(cells[column]));
}

void TextTable::widenTo(std::size_t column, std::size_t width)
{
    // at() throws std::out_of_range for a column the table does not have.
    m_widths.at(column) = std::max(m_widths.at(column), width);
}

void TextTable::print(std::ostream& out) const
{
    for (const auto& row : m_rows) {
        const std::vector<std::string_view> views(row.begin(), row.end());
        printRow(out, views);
    }
}

void TextTable::printRow(std::ostream& out, std::span<const std::string_view> cells) const
{
    checkCells(cells.size());
    m_line.clear();
    for (std::size_t column = 0; column < cells.size(); ++column) {
        // A cell wider than its column gets no padding: width 5 and cell 8 give 5 - 5 = 0, where 5
        // - 8 would wrap to a huge count.
        const std::size_t padding =
            m_widths[column] - std::min(m_widths[column], document::displayWidth(cells[column]));
        if (column > 0)
            m_line += "  ";
        if (m_align[column] == Align::Right)
            m_line.append(padding, ' ').append(cells[column]);
        else
            m_line.append(cells[column]).append(padding, ' ');
    }
    // In a line of blanks only, the search returns npos, and adding 1 gives 0, so everything is
    // erased.
    m_line.erase(m_line.find_last_not_of(' ') + 1);
    m_line += '\n';
    out.write(m_line.data(), static_cast<std::streamsize>(m_line.size()));
}

} // namespace tovek::cli
