// Every game of the class folder checked against the list it names: a file can claim any rate,
// the game's arithmetic cannot. No Qt.
#pragma once

#include <span>
#include <vector>

#include "classroom/class_file.h"
#include "measures/measure_list.h"

// Marks as Mismatch every game whose list (by its fingerprint) is among lists and whose m, c, v
// or rate is not what its four measures, played in their order with the game's arithmetic from
// the start, give with that list's amounts; also a game whose measures are not four different
// ones of that list. Games of a list not at hand are left as they are. decimalSeparator reads
// the amounts of the lists.
void CheckClassGames(std::vector<ClassGame>& games, std::span<const MeasureList* const> lists,
                     char decimalSeparator);
