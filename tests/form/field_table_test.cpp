// SPDX-License-Identifier: MIT
#include "form/field_table.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

namespace {

using form::FieldTable;
using form::kFieldCount;

FieldTable resetTable() {
  FieldTable table(kFieldCount);
  form::resetFields(table);
  return table;
}

TEST(FieldTable, ResetGivesThePlaceholdersAndSingleBlanks) {
  const FieldTable table = resetTable();
  for (int i = 0; i < kFieldCount; ++i) {
    const int number = i + 1;
    std::string expected = " ";
    if (number == 3) expected = "MM/DD/YY";
    if (number == 4 || number == 8) expected = " -   -   -    ";
    if (number == 17) expected = "YY/MM";
    EXPECT_EQ(table[i].value, expected) << "field " << number;
    // Only the date and phone fields carry a mask, and a mask is as long as its field.
    const bool masked = number == 3 || number == 4 || number == 8 || number == 17;
    EXPECT_EQ(!table[i].mask.empty(), masked) << "field " << number;
    if (masked) {
      EXPECT_EQ(table[i].mask.size(), static_cast<std::size_t>(table[i].length));
    }
  }
  FieldTable again = table;
  form::resetFields(again);
  EXPECT_EQ(again, table) << "a second reset gives the same table";
}

TEST(FieldTable, ResetBringsBackEditedValuesButKeepsNoMaskOnPlainFields) {
  FieldTable table = resetTable();
  table[0].value = "Jane";
  table[2].value = "12/31/70";
  form::resetFields(table);
  EXPECT_EQ(table, resetTable());
}

TEST(FieldTable, InputAreasStayInsideTheFrameAndOverlapNothing) {
  const FieldTable table = resetTable();
  std::set<std::pair<int, int>> used;
  auto claim = [&](int row, int column, int length, const std::string& what) {
    for (int c = column; c < column + length; ++c)
      EXPECT_TRUE(used.insert({row, c}).second)
          << what << " overlaps at row " << row << " column " << c;
  };
  for (const auto& label : form::screenLabels())
    claim(label.row, label.column, static_cast<int>(label.text.size()), std::string(label.text));
  claim(13, 59, 6, "YES/NO");
  claim(15, 58, 6, "YES/NO");
  claim(19, 39, 6, "YES/NO");
  for (int i = 0; i < kFieldCount; ++i) {
    const auto& f = table[i];
    EXPECT_LE(f.column + f.length - 1, 74) << "field " << i + 1;
    claim(f.row, f.column, f.length, "field " + std::to_string(i + 1));
  }
}

TEST(FieldTable, LabelsLineUpWithTheirInputAreas) {
  const auto& labels = form::screenLabels();
  // Labels of fields 7 to 10 end in column 25, those of fields 11 and 13 in column 16.
  for (int index : {5, 6, 7, 8})
    EXPECT_EQ(labels[index].column + static_cast<int>(labels[index].text.size()) - 1, 25)
        << labels[index].text;
  for (int index : {9, 11})
    EXPECT_EQ(labels[index].column + static_cast<int>(labels[index].text.size()) - 1, 16)
        << labels[index].text;
}

TEST(FileLabels, TwentyLabelsEachEndingInABlank) {
  const auto labels = form::buildFileLabels();
  EXPECT_EQ(labels[0], "NAME: ");
  EXPECT_EQ(labels[4], "ADDRESS: ");
  EXPECT_EQ(labels[18], "HUB TOVARO ADDRESS: ");
  EXPECT_EQ(labels[19], "OTHER ADDRESS: ");
  for (const auto& label : labels) EXPECT_EQ(label.back(), ' ') << label;
}

}  // namespace
