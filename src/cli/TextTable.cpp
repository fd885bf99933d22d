#include "cli/TextTable.h"

#include "document/Utf.h"

#include <algorithm>
#include <stdexcept>

namespace tovek::cli {

void TextTable::addRow(std::vector<std::string> cells)
{
    if (cells.size() != m_align.size())
        throw std::logic_error("a table row needs one cell per column");
    m_rows.push_back(std::move(cells));
}

void TextTable::print(std::ostream& out) const
{
    std::vector<std::size_t> widths(m_align.size(), 0);
    for (const auto& row : m_rows) {
        for (std::size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], document::codePointCount(row[column]));
    }
    for (const auto& row : m_rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            const std::string padding(widths[column] - document::codePointCount(row[column]), ' ');
            if (column > 0)
                line += "  ";
            line += m_align[column] == Align::Right ? padding + row[column] : row[column] + padding;
        }
        line.erase(line.find_last_not_of(' ') + 1);
        out << line << '\n';
    }
}

} // namespace tovek::cli
