#include "tform1.h"

#include <algorithm>

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>
#include <QWindow>

#include "class_mode/class_session.h"
#include "class_mode/prediction_switch.h"
#include "game_window/cp1252_validator.h"
#include "game_window/fixed_row_delegate.h"
#include "game_window/prediction_box.h"
#include "measures/list_file.h"
#include "results/results_window.h"
#include "shell/application.h"
#include "shell/desktop.h"
#include "shell/dialogs.h"
#include "shell/form_look.h"
#include "shell/text_codec.h"
#include "shell/widget_palette.h"

namespace {

// How long the player leaves the game alone before the next step of making the results window.
constexpr int PauseBeforePreparing = 150; // milliseconds

const QString StartText =
    QStringLiteral(" Beginne ein Spiel, indem du auf \"Neues Spiel\" klickst.");
const QString MissingListText =
    QStringLiteral("Die Datei \"standardliste.txt\" ist nicht zu finden.\n"
                   "Das Programm wird abgebrochen.");
const QString HiddenCommentName = QStringLiteral("Kommentar ausgeblendet");

constexpr int TilesPerColumn = 6;

// Opens the results window ("Auswertung").
constexpr QKeyCombination ResultsKey(Qt::ControlModifier, Qt::Key_E);

// Names and comments are shown up to this many characters: more than a tile or the status line
// can show, and few enough to be laid out at once, however long a line of the list is.
constexpr std::size_t ShownTextLimit = 1000;

QString ShownText(const std::string& line)
{
    return FromCp1252(std::string_view(line).substr(0, ShownTextLimit));
}

// The player's name in UTF-8 for the highscore and the games of the run; a character that
// Windows-1252 cannot hold becomes "?".
std::string PlayerName(const QString& name)
{
    if (ToCp1252(name))
        return name.toStdString();
    std::string bytes;
    for (const QChar character : name)
        bytes += ToCp1252(QString(character)).value_or("?");
    return FromCp1252(bytes).toStdString();
}

// Keys that give the name field a character: Delete, Tab and bare modifier or cursor keys don't.
bool ProducesCharacter(const QKeyEvent& event)
{
    switch (event.key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Delete:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return false;
    default:
        return !event.text().isEmpty();
    }
}

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), DecimalSeparator(SystemDecimalSeparator())
{
    setWindowTitle(QStringLiteral("Jagd nach der Profitrate"));
    setWindowFlags(FixedWindowFlags);
    setFixedSize(794, 517);
    SetBackground(this, SkyBlue);
    setFont(CharHeightFont(QStringLiteral("MS Sans Serif"), 11));

    const QFont buttonFont = CharHeightFont(QStringLiteral("Arial"), 16);
    const QFont controlFont = CharHeightFont(QStringLiteral("MS Sans Serif"), 13);
    const QFont formulaFont = CharHeightFont(QStringLiteral("Arial Black"), 16);

    // Created in tab order, so the focus chain follows it.
    BitBtn2 = new QPushButton(QStringLiteral("Neues Spiel"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    BitBtn2->setGeometry(632, 8, 153, 33);
    BitBtn3 = new QPushButton(QStringLiteral("Ende"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn3->setGeometry(632, 480, 153, 33);
    for (QPushButton* button : {BitBtn2, BitBtn3}) {
        button->setFont(buttonFont);
        SetTextColour(button, Navy);
    }

    StaticText1 = new QLabel(QStringLiteral("Highscore"), this);
    StaticText1->setObjectName(QStringLiteral("StaticText1"));
    StaticText1->setGeometry(632, 108, 66, 20);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setGeometry(632, 128, 153, 345);
    ListBox1->setItemDelegate(new FixedRowDelegate(16, ListBox1));
    ListBox1->setUniformItemSizes(true);
    ListBox1->setAccessibleName(QStringLiteral("Highscore"));

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setGeometry(632, 74, 153, 24);
    Edit1->setMaxLength(15);
    Edit1->setValidator(new Cp1252Validator(Edit1));
    Edit1->setAccessibleName(QStringLiteral("Name des Spielers"));
    Edit1->installEventFilter(this);

    StaticText2 = new QLabel(QStringLiteral("Name des Spielers"), this);
    StaticText2->setObjectName(QStringLiteral("StaticText2"));
    StaticText2->setGeometry(632, 52, 120, 20);
    StaticText2->setBuddy(Edit1);
    for (QWidget* control :
         std::initializer_list<QWidget*>{StaticText1, ListBox1, Edit1, StaticText2})
        control->setFont(controlFont);

    Panel1 = new BevelPanel(this, BevelPanel::Bevel::Raised, BevelPanel::Bevel::Lowered);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setGeometry(4, 480, 613, 33);
    Panel1->setFont(controlFont);
    Panel1->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel1->setAccessibleDescription(QStringLiteral("Statuszeile"));
    SetBackground(Panel1, Qt::white);

    Panel2 = new BevelPanel(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setGeometry(4, 376, 97, 41);
    Panel2->setText(QStringLiteral("Profitrate:"));
    Panel3 = new BevelPanel(this);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    Panel3->setGeometry(112, 396, 345, 3);
    SetBackground(Panel3, Blue);
    Panel4 = new BevelPanel(this);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setGeometry(112, 352, 345, 33);
    Panel4->setAccessibleDescription(QStringLiteral("Zähler der Profitrate: Mehrwert"));
    Panel5 = new BevelPanel(this);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setGeometry(104, 408, 361, 41);
    Panel5->setAccessibleDescription(
        QStringLiteral("Nenner der Profitrate: konstantes plus variables Kapital"));
    Panel6 = new BevelPanel(this);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setGeometry(464, 380, 137, 33);
    Panel6->setAccessibleDescription(QStringLiteral("Profitrate in Prozent"));
    for (BevelPanel* panel : {Panel2, Panel4, Panel5, Panel6}) {
        panel->setFont(formulaFont);
        SetTextColour(panel, Blue);
        panel->setAlignment(Qt::AlignCenter);
    }
    Panel6->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Panel2->setAccessibleName(Panel2->text());
    SetFormula(QStringLiteral("Mehrwert"),
               QStringLiteral("konstantes Kapital  +  variables Kapital"), QStringLiteral(" = %"));

    UpdateTabOrder();
    BitBtn2->setFocus();

    ConnectHandler(BitBtn2, &QPushButton::clicked, this, &TForm1::BitBtn2Click);
    ConnectHandler(BitBtn3, &QPushButton::clicked, this, &TForm1::BitBtn3Click);
    // Return in the name field starts a new game, as "Neues Spiel" does where it can be clicked.
    ConnectHandler(Edit1, &QLineEdit::returnPressed, this, [this] {
        if (BitBtn2->isEnabled())
            BitBtn2Click();
    });
    ConnectHandler(Panel1, &BevelPanel::doubleClicked, this, &TForm1::Panel1DblClick);
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, &TForm1::NoteFocusWindow);

    // The results window: from the context menu or with Ctrl+E, wherever the focus is here.
    auto* results = new QAction(QStringLiteral("Auswertung"), this);
    results->setShortcut(QKeySequence(ResultsKey));
    addAction(results);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    ConnectHandler(results, &QAction::triggered, this, [this] { ShowResults(); });
}

TForm1::~TForm1() = default;

bool TForm1::event(QEvent* event)
{
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate) {
        // Only the first activation and a return from another window of the program count;
        // a message box closing or a switch back from another application does not.
        const bool fromOtherWindow = std::exchange(otherWindowVisited_, false);
        if (!activatedBefore_ || fromOtherWindow)
            FormActivate();
    }
    return result;
}

void TForm1::NoteFocusWindow(QWindow* window)
{
    // Only the program's other windows count; message boxes and menus are none of them.
    const auto isFormWindow = [window](const QPointer<QWidget>& form) {
        return form && form->windowHandle() && form->windowHandle() == window;
    };
    if (window && std::any_of(otherForms_.begin(), otherForms_.end(), isFormWindow))
        otherWindowVisited_ = true;
}

void TForm1::SetOtherForms(const QList<QWidget*>& forms)
{
    otherForms_.clear();
    for (QWidget* form : forms)
        otherForms_.append(form);
}

void TForm1::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!CentreOnFirstShow(this, event, shownBefore_))
        return;
    // Where the desktop gives the window no focus, the board is built all the same.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!activatedBefore_)
                FormActivate();
        },
        Qt::QueuedConnection);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (mayClose_ && !mayClose_()) {
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

void TForm1::changeEvent(QEvent* event)
{
    FollowLocaleChange(event, DecimalSeparator);
    QWidget::changeEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event)
{
    // On X11 the name field claims Ctrl+E as "end of line"; the results window comes first.
    if (watched == Edit1 && event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->keyCombination() == ResultsKey)
        return true;
    if (watched == Edit1 && event->type() == QEvent::KeyPress &&
        ProducesCharacter(*static_cast<QKeyEvent*>(event)))
        RunHandler([this] { Edit1KeyPress(); });
    return QWidget::eventFilter(watched, event);
}

void TForm1::FormActivate()
{
    // A box shown from here must not start another activation when it closes.
    if (activating_)
        return;
    activating_ = true;
    const auto done = qScopeGuard([this] { activating_ = false; });
    RunHandler([this] {
        if (!activatedBefore_) {
            activatedBefore_ = true;
            otherWindowVisited_ = false;
            BuildBoard();
        } else if (!game.Running() || game.Finished()) {
            ReloadBoard();
        } else {
            // A game under way keeps its list and its board; the next "Neues Spiel" loads it.
            listPending_ = true;
        }
    });
}

std::optional<MeasureList> TForm1::LoadMeasures()
{
    if (IsExistingFile(OwnListFile))
        return ReadListFile(OwnListFile);
    if (IsExistingFile(StandardListFile))
        return ReadListFile(StandardListFile);
    Dialogs::ShowMessage(MissingListText);
    QCoreApplication::quit();
    return std::nullopt;
}

void TForm1::BuildBoard()
{
    Measures = MeasureList();
    auto loaded = LoadMeasures();
    if (!loaded)
        return;
    Measures = std::move(*loaded);
    LabelTiles();
}

void TForm1::ReloadBoard()
{
    listPending_ = false;
    // The old list stays where the new one cannot be read.
    auto loaded = LoadMeasures();
    if (!loaded)
        return;
    Measures = std::move(*loaded);
    for (const TProRecord& tile : Tiles)
        if (tile.Label)
            tile.Label->SetUsed(false);
    LabelTiles();
}

void TForm1::LabelTiles()
{
    for (int n = 1; n <= MeasureCount; ++n) {
        TileLabel* label = TileFor(n).Label;
        if (NameLine(n) >= Measures.Count()) {
            // No name for this tile: it and the later ones keep no name of an earlier list.
            for (int k = n; k <= MeasureCount; ++k)
                if (TileLabel* later = Tiles[std::size_t(k - 1)].Label) {
                    later->setText(QString());
                    later->setAccessibleName(QStringLiteral("Maßnahme %1").arg(k));
                }
        }
        const QString name = ShownText(Measures.Line(NameLine(n)));
        label->setText(name);
        label->setAccessibleName(name.isEmpty() ? QStringLiteral("Maßnahme %1").arg(n) : name);
        SetStatus(StartText);
        game.Abandon();
    }
}

TProRecord& TForm1::TileFor(int n)
{
    TProRecord& tile = Tiles[std::size_t(n - 1)];
    if (tile.Panel)
        return tile;
    const int column = (n - 1) / TilesPerColumn;
    const int row = (n - 1) % TilesPerColumn;
    tile.Panel = new BevelPanel(this, BevelPanel::Bevel::Raised, BevelPanel::Bevel::Lowered);
    tile.Panel->setObjectName(QStringLiteral("Tile%1").arg(n));
    tile.Panel->setGeometry(8 + 204 * column, 8 + 52 * row, 200, 48);
    tile.Panel->setAutoFillBackground(true);
    tile.Panel->setBackgroundRole(QPalette::Button);
    tile.Label = new TileLabel(n, tile.Panel);
    tile.Label->setObjectName(QStringLiteral("TileLabel%1").arg(n));
    tile.Label->setGeometry(2, 2, 196, 44);
    tile.Label->setAccessibleName(QStringLiteral("Maßnahme %1").arg(n));
    ConnectHandler(tile.Label, &TileLabel::clicked, this,
                   [this, label = tile.Label] { TileClick(label); });
    connect(tile.Label, &TileLabel::arrowPressed, this,
            [this, label = tile.Label](int key) { MoveTileFocus(label, key); });
    tile.Panel->show();
    UpdateTabOrder();
    return tile;
}

void TForm1::UpdateTabOrder()
{
    QWidget* previous = BitBtn2;
    std::vector<QWidget*> chain = {BitBtn3, ListBox1, Edit1};
    for (const TProRecord& tile : Tiles)
        if (tile.Label)
            chain.push_back(tile.Label);
    for (QWidget* next : chain) {
        setTabOrder(previous, next);
        previous = next;
    }
}

void TForm1::MoveTileFocus(TileLabel* from, int key)
{
    // Up and down follow the numbers, which run down each column; left and right keep the row.
    const int step = key == Qt::Key_Down    ? 1
                     : key == Qt::Key_Up    ? -1
                     : key == Qt::Key_Right ? TilesPerColumn
                                            : -TilesPerColumn;
    for (int n = from->Tag + step; n >= 1 && n <= MeasureCount; n += step) {
        TileLabel* label = Tiles[std::size_t(n - 1)].Label;
        if (label && !label->Used()) {
            label->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

bool TForm1::Namen()
{
    if (!Edit1->text().isEmpty())
        return false;
    Dialogs::Beep();
    SetStatusColour(Red);
    SetStatusBold(true);
    SetStatus(QStringLiteral(" Bitte gib deinen Namen ein."));
    Edit1->setFocus();
    return true;
}

void TForm1::TileClick(TileLabel* sender)
{
    if (Namen())
        return;
    if (!game.Running()) {
        Dialogs::Beep();
        SetStatusColour(Red);
        SetStatusBold(true);
        SetStatus(QStringLiteral(" Zuerst auf \"Neues Spiel\" klicken!"));
        return;
    }
    if (game.Picks() >= 4)
        return;
    if (PredictionsOn()) {
        // The pick waits for the guess; a click on another tile asks about that one instead.
        if (!Guess) {
            Guess = new PredictionBox(this);
            connect(Guess, &PredictionBox::answered, this, [this](int n, Direction guess) {
                // The keys go back to the game window, as before the question.
                activateWindow();
                const TileLabel* tile = Tiles[std::size_t(n - 1)].Label;
                if (tile && !tile->Used())
                    RunHandler([this, n, guess] { TakePick(n, guess); });
            });
            // Esc: no pick; the tile stays free.
            connect(Guess, &PredictionBox::cancelled, this, [this] { activateWindow(); });
        }
        Guess->Ask(sender->Tag, sender->text());
        return;
    }
    TakePick(sender->Tag, std::nullopt);
}

void TForm1::TakePick(int n, std::optional<Direction> prediction)
{
    // The game may have ended or started anew while the guess was asked.
    if (!game.Running() || game.Picks() >= 4 || n < 1 || n > MeasureCount)
        return;
    TileLabel* sender = Tiles[std::size_t(n - 1)].Label;
    if (!sender)
        return;
    // A used tile stays used even where the pick fails below.
    sender->SetUsed(true);
    const bool showHelps = showHelps_;
    SetStatusColour(showHelps ? Qt::black : Qt::white);
    SetStatus(ShownText(Measures.Line(CommentLine(n))));
    game.TakeMeasure(n, Measures, DecimalSeparator, prediction);
    SetFormula(QString::fromUtf8(game.MText()), QString::fromUtf8(game.CvText()),
               QString::fromUtf8(game.RateText()));
    if (game.Finished())
        FinishGame();
    // With helps shown, the end of a game opens the results beside the board. Filling them
    // takes longer than a frame, so the board shows the last pick first.
    if (game.Finished() && showHelps) {
        repaint();
        OpenResultsBeside();
    } else
        RefreshResults();
    // The results window is made while the player picks, so that its first opening only fills
    // and shows it: made, filled, then placed and painted once off screen, which lays out its
    // chart at the size it opens with and loads its fonts. Each step takes a turn of the event
    // loop of its own once the player has paused, so that a click waits for one short step at
    // most; a pick starts the pause anew.
    if (game.Picks() == 1 && !Results) {
        if (!resultsPreparation_) {
            resultsPreparation_ = new QTimer(this);
            resultsPreparation_->setSingleShot(true);
            resultsPreparation_->setInterval(PauseBeforePreparing);
            connect(resultsPreparation_, &QTimer::timeout, this, &TForm1::PrepareResultsStep);
        }
        resultsPreparation_->start();
    } else if (resultsPreparation_ && resultsPreparation_->isActive())
        resultsPreparation_->start();
}

void TForm1::FinishGame()
{
    Highscores.Add(game.Rate(), PlayerName(Edit1->text()), DecimalSeparator);
    Games.Add(
        game, PlayerName(Edit1->text()),
        QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm")).toStdString());
    RecordClassGame(Games.Entries().back(), Measures, DecimalSeparator);
    Edit1->clear();
    Edit1->setFocus();
    ListBox1->clear();
    for (const std::string& entry : Highscores.Entries())
        ListBox1->addItem(QString::fromUtf8(entry));
    ListBox1->setCurrentRow(-1);
    ListBox1->clearSelection();
    BitBtn2->setEnabled(true);
}

void TForm1::BitBtn2Click()
{
    // A list saved while the last game was under way is loaded before this one starts.
    if (listPending_)
        ReloadBoard();
    BitBtn2->setEnabled(false);
    // A guess still asked for belongs to the game that ends here; the class's switch is read
    // anew for the next one.
    if (Guess)
        Guess->Withdraw();
    RefreshClassPredictions();
    SetStatusColour(Qt::black);
    SetStatusBold(false);
    SetStatus(QStringLiteral(" Klicke vier Maßnahmen an. Wer schafft die höchste Profitrate?"));
    Edit1->setFocus();
    for (const TProRecord& tile : Tiles)
        if (tile.Label)
            tile.Label->SetUsed(false);
    const QFont formulaFont = CellHeightFont(QStringLiteral("Arial Black"), 32);
    for (BevelPanel* panel : {Panel4, Panel5, Panel6})
        panel->setFont(formulaFont);
    game.NewGame();
    SetFormula(QString::fromUtf8(game.MText()), QString::fromUtf8(game.CvText()),
               QString::fromUtf8(game.RateText()));
    RefreshResults();
    // A new game, by Return in the name field too, brings the board up with its tiles in sight;
    // the results window stays open below it.
    if (Results && Results->isVisible()) {
        raise();
        activateWindow();
    }
}

void TForm1::BitBtn3Click()
{
    if (mayClose_ && !mayClose_())
        return;
    QCoreApplication::quit();
}

void TForm1::Edit1KeyPress()
{
    SetStatusColour(Qt::black);
    SetStatusBold(false);
    SetStatus(QString());
}

void TForm1::Panel1DblClick()
{
    showHelps_ = !showHelps_;
    SetStatusColour(showHelps_ ? Qt::black : Qt::white);
    emit showHelpsToggled(showHelps_);
}

void TForm1::SetShowHelps(bool show)
{
    showHelps_ = show;
}

void TForm1::SetStatus(const QString& text)
{
    Panel1->setText(text);
    SetStatusColour(Panel1->palette().color(QPalette::WindowText));
}

void TForm1::SetStatusColour(const QColor& colour)
{
    SetTextColour(Panel1, colour);
    // White on white cannot be read; a screen reader is not told either.
    const bool hidden = colour == QColor(Qt::white) && !Panel1->text().isEmpty();
    Panel1->setAccessibleName(hidden ? HiddenCommentName : Panel1->text());
}

void TForm1::SetStatusBold(bool bold)
{
    QFont font = Panel1->font();
    font.setBold(bold);
    Panel1->setFont(font);
}

void TForm1::SetFormula(const QString& m, const QString& cv, const QString& rate)
{
    Panel4->setText(m);
    Panel5->setText(cv);
    Panel6->setText(rate);
    for (BevelPanel* panel : {Panel4, Panel5, Panel6})
        panel->FitTextWidth();
    Panel4->setAccessibleName(m);
    Panel5->setAccessibleName(cv);
    Panel6->setAccessibleName(rate);
}
