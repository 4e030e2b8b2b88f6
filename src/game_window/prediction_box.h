// The question before a pick with "Vorhersage" on: which way will the profit rate go? A small
// window beside the game window that takes the keys and never blocks the program.
#pragma once

#include <QWidget>

#include "core/game.h"

class QLabel;
class QPushButton;

class PredictionBox : public QWidget
{
    Q_OBJECT
public:
    // A window of its own, kept above parent.
    explicit PredictionBox(QWidget* parent);

    // Asks about measure n; a question still open is replaced. Shown beside the parent window
    // where the screen has room, with the keyboard focus.
    void Ask(int n, const QString& name);
    // The measure asked about; 0 while nothing is asked.
    int Measure() const { return measure_; }
    // Closes the question without an answer; nothing is reported.
    void Withdraw();

    QLabel* Question;
    QPushButton* RisesButton; // "steigt", ↑ or 1
    QPushButton* StaysButton; // "bleibt gleich", = or 2
    QPushButton* FallsButton; // "sinkt", ↓ or 3

signals:
    void answered(int n, Direction guess);
    // Esc or the window closed: the pick is not made.
    void cancelled(int n);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool TakeKey(int key);
    void Answer(Direction guess);
    void FitHeight();
    void PlaceBesideParent();

    int measure_ = 0;
};
