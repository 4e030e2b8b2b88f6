// What a list does to the games it allows, told to a teacher in a window of its own: opened from
// the values editor and from the results window.
#pragma once

#include <QStringList>
#include <QWidget>

#include "analysis/list_check.h"

class QPushButton;
class QTextBrowser;

class ListCheckWindow : public QWidget
{
    Q_OBJECT
public:
    // A top-level window that parent owns.
    explicit ListCheckWindow(QWidget* parent);

    // Checks the list, compares it with the standard list in the working folder where there is
    // one, and shows the window in front. names are the measures' names as the list shows them.
    void ShowCheck(const MeasureList& measures, const QStringList& names, char decimalSeparator);

    QTextBrowser* Report;
    QPushButton* CloseButton;

private:
    bool placed_ = false; // centred over its parent on the first showing only
};

// The names of measures 1..18 in a list; an empty or missing one as "Maßnahme n".
QStringList MeasureNames(const MeasureList& measures);

// What the check found, as the window's rich text; shipped is the standard list's check where
// there is one, shippedAmounts whether the list's amounts are the standard list's.
QString ListCheckReport(const ListCheck& check, const QStringList& names, char decimalSeparator,
                        const ListCheck* shipped, bool shippedAmounts);

// The question before a list that stops games is saved, naming a stopping order by its measures;
// the answers are SaveAnyway and BackToList. Only where check.StoppingGames > 0.
QString StoppingQuestion(const ListCheck& check, const QStringList& names);
inline const QString SaveAnyway = QStringLiteral("Trotzdem speichern");
inline const QString BackToList = QStringLiteral("Zurück zur Liste");
