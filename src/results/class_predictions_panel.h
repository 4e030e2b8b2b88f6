// The guesses of the class in the tab "Klasse": the teacher's switch for the whole class, how
// often the class guessed each measure's effect right, and the measures most often misjudged.
#pragma once

#include <QWidget>
#include <vector>

#include "classroom/class_file.h"
#include "measures/measure_list.h"

class QCheckBox;
class QLabel;

class ClassPredictionsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit ClassPredictionsPanel(QWidget* parent = nullptr);

    // Shows the guesses of games, played with list, in folder; empty without a folder.
    void Show(const QString& folder, const std::vector<ClassGame>& games, const MeasureList& list);

    QCheckBox* Switch; // "Vorhersage vor jeder Maßnahme für die ganze Klasse"
    QLabel* Guesses;   // one line per measure, then the most misjudged

signals:
    // The class's switch was read from the folder or written there.
    void classSwitchRead();

private:
    void SwitchClick(bool on);

    bool writing_ = false; // the switch is being written; the box shows the user's choice
};
