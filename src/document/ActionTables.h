#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace tovek::document {

// The pair of text tables that explains a binding's ActionIndex under one edition.
// Both tables have the same number of rows; multi-line descriptions are joined by a
// single carriage return.
struct ActionTable
{
    std::span<const std::u16string_view> names;
    std::span<const std::u16string_view> descriptions;

    std::size_t rowCount() const { return names.size(); }
    bool hasRow(std::uint32_t actionIndex) const { return actionIndex < rowCount(); }
};

// Each edition's tables; Editions (document/Edition.h) says whose they are.
extern const ActionTable Actions2005;
extern const ActionTable Actions06;
extern const ActionTable Actions07;
extern const ActionTable Actions08;
extern const ActionTable Actions09;
#ifdef TOVEK_TEST_SIXTH_EDITION
extern const ActionTable Actions10; // defined by the test of a sixth edition
#endif

// Shown in place of a name or description when the tables in use have no row for the
// index, so that the player sees the file holds an action this edition does not know.
std::u16string unknownActionText(std::uint32_t actionIndex);

// Row `actionIndex` of the table's names, or the unknown-action text.
std::u16string actionNameText(const ActionTable& table, std::uint32_t actionIndex);

// Row `actionIndex` of the table's descriptions, or the unknown-action text.
std::u16string actionDescriptionText(const ActionTable& table, std::uint32_t actionIndex);

} // namespace tovek::document
