// The results window as the tests reach it: its controls found by their object names.
#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QTabWidget>
#include <QTableWidget>
#include <QWidget>

// Collects typed pointers to the controls of a results window, each looked up once by object name
// while the struct is built. It owns none of them, so it must not be used after the window is
// destroyed. Visibility and activation are passed on to the window itself.
struct ResultsControls
{
    explicit ResultsControls(QWidget* results) : window(results) {}
    template <typename Control> Control* Find(const char* name) const
    {
        // Gives null where no descendant has both this name and this type.
        return window->findChild<Control*>(QString::fromUtf8(name));
    }
    bool isVisible() const { return window->isVisible(); }
    void activateWindow() const { window->activateWindow(); }

    // Must stay declared before the controls: members are initialised in declaration order, and
    // Find reads this pointer.
    QWidget* window;
    QTabWidget* Tabs = Find<QTabWidget>("Tabs");
    QTableWidget* Table = Find<QTableWidget>("Verlauf des Spiels");
    QLabel* VerdictLabel = Find<QLabel>("Verdict");
    QTableWidget* GamesTable = Find<QTableWidget>("Alle Spiele");
    QPushButton* SaveButton = Find<QPushButton>("SaveButton");
    QPushButton* PrintButton = Find<QPushButton>("PrintButton");
    QPushButton* CloseButton = Find<QPushButton>("CloseButton");
    QLabel* SaveStatus = Find<QLabel>("SaveStatus");
    QPushButton* BestButton = Find<QPushButton>("BestButton");
    QPushButton* ReasonsButton = Find<QPushButton>("ReasonsButton");
};
