// Measure lists as the tests need them: as lines, as a MeasureList and as file bytes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "measures/measure_list.h"

// What a measure adds to m, c and v, as the list holds it.
struct Amounts
{
    const char* m;
    const char* c;
    const char* v;
};

// A complete list: "<name>n" and "<comment>n" for every measure, every amount "0".
std::vector<std::string> NamedLines(const std::string& name = "Name ",
                                    const std::string& comment = "Kommentar ");

// A complete list: "<tag>Name n", "<tag>Kommentar n", amounts 1, 0, 0.
std::vector<std::string> ValidLines(const std::string& tag = "");

// The lines with measure n adding the given amounts.
std::vector<std::string> WithAmounts(std::vector<std::string> lines,
                                     const std::map<int, Amounts>& amounts);

MeasureList ListOf(const std::vector<std::string>& lines);

// A full list whose measure n is named "Name n" and adds the given amounts; the others add "0".
MeasureList ListWith(const std::map<int, Amounts>& amounts);

// A valid list of "<tag>" lines with extra lines after the 90, so that a save takes a while.
MeasureList BigList(const std::string& tag, int extraLines);

// The bytes of a list file: every line ended by CR LF.
std::string ListBytes(const std::vector<std::string>& lines);
