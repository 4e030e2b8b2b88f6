/*
 * Puts the switch for the whole class above a text of the guesses made so far. Show fills both
 * from the games the tab hands over; a click goes through SwitchClick to SetClassPredictions,
 * which reports back later. Until then writing_ keeps Show from touching the box, while the text
 * still follows the games.
 */
#include "class_predictions_panel.h"

#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "class_mode/prediction_switch.h"
#include "classroom/class_predictions.h"

ClassPredictionsPanel::ClassPredictionsPanel(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ClassPredictionsPanel"));
    Switch =
        new QCheckBox(QStringLiteral("&Vorhersage vor jeder Maßnahme für die ganze Klasse"), this);
    Switch->setObjectName(QStringLiteral("ClassPredictionsSwitch"));
    Switch->setToolTip(QStringLiteral("Jeder Computer der Klasse fragt dann vor jeder Maßnahme, "
                                      "wie sich die Profitrate ändert; gilt ab dem nächsten "
                                      "neuen Spiel"));
    Guesses = new QLabel(this);
    Guesses->setObjectName(QStringLiteral("ClassPredictions"));
    Guesses->setTextFormat(Qt::PlainText);
    Guesses->setWordWrap(true);
    Guesses->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Switch);
    layout->addWidget(Guesses);
    // clicked and not toggled: the setChecked calls below emit toggled too, and would start a
    // write from a mere display of the state.
    connect(Switch, &QCheckBox::clicked, this, &ClassPredictionsPanel::SwitchClick);
}

void ClassPredictionsPanel::Show(const QString& folder, const std::vector<ClassGame>& games,
                                 const MeasureList& list)
{
    Switch->setEnabled(!folder.isEmpty() && !writing_);
    if (!writing_) {
        Switch->setChecked(ClassPredictionsOn());
        // What another teacher's computer wrote shows at the next look.
        RefreshClassPredictions();
        emit classSwitchRead();
    }
    QStringList lines;
    if (!folder.isEmpty())
        for (const std::string& line : SummarizePredictions(games, list).Lines)
            lines << QString::fromUtf8(line);
    Guesses->setText(lines.join(QLatin1Char('\n')));
    Guesses->setVisible(!lines.isEmpty());
}

void ClassPredictionsPanel::SwitchClick(bool on)
{
    writing_ = true;
    Switch->setEnabled(false);
    SetClassPredictions(
        on, [this, panel = QPointer<ClassPredictionsPanel>(this)](const QString& error) {
            // The write may end after the panel is gone. Then this dangles, so panel is asked
            // before a member is touched.
            if (!panel)
                return;
            writing_ = false;
            Switch->setEnabled(true);
            // The box takes what ClassPredictionsOn reports now, not what was clicked.
            Switch->setChecked(ClassPredictionsOn());
            emit panel->classSwitchRead();
            if (!error.isEmpty())
                Guesses->setText(error);
            // An error takes the place of the guesses until the next Show, even where the label
            // was hidden for want of lines.
            Guesses->setVisible(!Guesses->text().isEmpty());
        });
}
