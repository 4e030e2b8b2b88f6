// "Vorhersage vor jeder Maßnahme": before each pick the player guesses which way the profit rate
// goes. On from "--vorhersage", from the user's settings, or for a class from the settings file
// the teacher writes into the class folder.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// True where any of the three switches is on.
bool PredictionsOn();

// The user's own switch, kept in the user's settings (key "Vorhersage/An").
bool UserPredictions();
void SetUserPredictions(bool on);

// Takes "--vorhersage" from the program's arguments: on for this run, not remembered.
void TakePredictionArgument(const QStringList& arguments);
bool PredictionArgument();

// The class's switch as last read from the class folder; off without a class folder.
bool ClassPredictionsOn();
// Reads the class folder's settings file anew on a thread of its own; the switch changes when
// the read is done. A share that hangs holds only that thread, and the switch stays as it was.
void RefreshClassPredictions();
// Writes the class's switch into the class folder on a thread of its own, then calls done on
// the window's thread with an empty text, or what failed.
void SetClassPredictions(bool on, std::function<void(const QString& error)> done);
// Forgets what was read from a class folder and the argument (for the tests).
void ForgetPredictionSwitches();
