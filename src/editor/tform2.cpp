#include "tform2.h"

#include <QCloseEvent>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <array>

#include "analysis/list_check.h"
#include "core/exact.h"
#include "core/number_text.h"
#include "list_check_window.h"
#include "measures/list_file.h"
#include "shell/application.h"
#include "shell/desktop.h"
#include "shell/dialogs.h"
#include "shell/form_look.h"
#include "shell/text_codec.h"
#include "shell/widget_palette.h"

namespace {

constexpr int ColumnCount = 6;
constexpr int RowCount = MeasureCount + 1;
constexpr int FirstAmountColumn = 3;

struct Column
{
    int width;
    const char* heading; // UTF-8
    int (*line)(int n);  // the EditList line of measure n, null for the row numbers
};

const std::array<Column, ColumnCount> Columns = {{
    {16, "", nullptr},
    {350, "Maßnahme", NameLine},
    {496, "Kommentar", CommentLine},
    {36, "+/- m", MAmountLine},
    {36, "+/- c", CAmountLine},
    {36, "+/- v", VAmountLine},
}};

// Where cell (col, n) is kept in a list of the normal cells, row by row.
int CellIndex(int col, int n)
{
    return (n - 1) * (ColumnCount - 1) + col - 1;
}

QString Heading(int col)
{
    return QString::fromUtf8(Columns[col].heading);
}

// The character at index, a whole surrogate pair where one starts there.
char32_t CodePointAt(const QString& text, qsizetype index)
{
    const QChar first = text.at(index);
    if (first.isHighSurrogate() && index + 1 < text.size() && text.at(index + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, text.at(index + 1));
    return first.unicode();
}

// Where text holds a character that cannot go into a list line: one the code page lacks, or
// a line end or NUL, which would break the file into other lines.
qsizetype UnsavableIndex(const QString& text)
{
    qsizetype bad = -1;
    if (!ToCp1252(text, &bad))
        return bad;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c == u'\r' || c == u'\n' || c == u'\0')
            return i;
    }
    return -1;
}

// A cell's text for a message: at most limit characters, an ellipsis where it was cut.
QString Quoted(const QString& text, qsizetype limit)
{
    return QLatin1Char('"') + (text.size() > limit ? text.left(limit) + QChar(0x2026) : text) +
           QLatin1Char('"');
}

// Whether the game can read an amount: the same test it makes when the measure is picked.
bool Readable(const std::string& amount, char decimalSeparator)
{
    try {
        ParseAmount(amount, decimalSeparator);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Whether the game shows an amount as it is written: its numbers have at most four significant
// digits and exactly two decimals, and from 9999,5 on they take a short scientific form.
bool Showable(const std::string& amount, char decimalSeparator)
{
    const std::optional<Micro> micro = ExactAmount(amount, decimalSeparator);
    if (!micro)
        return false;
    const Micro size = *micro < 0 ? -*micro : *micro;
    if (size % 10'000 != 0) // more than two decimals
        return false;
    long long hundredths = size / 10'000;
    if (hundredths > 999'900) // beyond 9999
        return false;
    while (hundredths != 0 && hundredths % 10 == 0)
        hundredths /= 10;
    return hundredths < 10'000;
}

} // namespace

TForm2::TForm2(QWidget* parent)
    : QWidget(parent, FixedDialogFlags), DecimalSeparator(SystemDecimalSeparator()),
      savedCells_(MeasureCount * (ColumnCount - 1))
{
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(
        QStringLiteral("Hier können Änderungen der Werte für das Spiel eingegeben werden"));
    setFixedSize(979, 515);
    setFont(CharHeightFont(QStringLiteral("MS Sans Serif"), 11));
    SetBackground(this, SkyBlue);
    // Closing only hides the editor (EditList stays held); it neither ends the program nor
    // keeps it running once the other windows are gone.
    setAttribute(Qt::WA_QuitOnClose, false);

    StringGrid1 = new StringGrid(ColumnCount, RowCount, this);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setGeometry(0, 0, 979, 481);
    StringGrid1->setFrameShape(QFrame::NoFrame);
    StringGrid1->SetRowHeight(0, 24);
    for (int row = 1; row < RowCount; ++row)
        StringGrid1->SetRowHeight(row, 24);
    connect(StringGrid1, &StringGrid::keyPressed, this, &TForm2::StringGrid1KeyPress,
            Qt::DirectConnection);

    Button2 = new QPushButton(QStringLiteral("Speichern"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(824, 484, 73, 28);
    Button3 = new QPushButton(QStringLiteral("Zurück"), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setGeometry(904, 484, 73, 28);
    // A click on a button leaves the keyboard, and an open in-place editor, in the grid.
    Button2->setFocusPolicy(Qt::TabFocus);
    Button3->setFocusPolicy(Qt::TabFocus);
    setTabOrder(StringGrid1, Button2);
    setTabOrder(Button2, Button3);

    CheckButton = new QPushButton(QStringLiteral("Liste prüfen"), this);
    CheckButton->setObjectName(QStringLiteral("CheckButton"));
    CheckButton->setGeometry(2, 484, 97, 28);
    CheckButton->setFocusPolicy(Qt::TabFocus);
    CheckButton->setToolTip(QStringLiteral("Zeigen, was diese Liste in allen Spielen bewirkt"));
    setTabOrder(Button3, CheckButton);

    SavedNote = new QLabel(this);
    SavedNote->setObjectName(QStringLiteral("SavedNote"));
    SavedNote->setGeometry(104, 484, 712, 28);
    SavedNote->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    SavedNote->setTextFormat(Qt::PlainText);
    SavedNote->hide();
    // The note holds only until the grid differs from what was saved.
    connect(StringGrid1, &QTableWidget::itemChanged, SavedNote, &QWidget::hide);

    ConnectHandler(Button2, &QPushButton::clicked, this, &TForm2::Button2Click);
    ConnectHandler(Button3, &QPushButton::clicked, this, &TForm2::Button3Click);
    ConnectHandler(CheckButton, &QPushButton::clicked, this, &TForm2::CheckButtonClick);
}

void TForm2::Werte()
{
    StringGrid1->EndEditing();
    for (int col = 0; col < ColumnCount; ++col) {
        StringGrid1->SetColWidth(col, Columns[col].width);
        if (col > 0)
            StringGrid1->SetCell(col, 0, Heading(col));
    }
    for (int n = 1; n <= MeasureCount; ++n)
        StringGrid1->SetCell(0, n, QString::number(n));

    SavedNote->hide();
    EditList = std::make_unique<MeasureList>();
    *EditList = ReadListFile(ChooseListFile());

    // A list too short fails here; the cells filled before hold no unsaved edit.
    const MeasureList& list = *EditList;
    for (int n = 1; n <= MeasureCount; ++n) {
        for (int col = 1; col < ColumnCount; ++col) {
            const QString text = FromCp1252(list.Line(Columns[col].line(n)));
            StringGrid1->SetCell(col, n, text);
            savedCells_[CellIndex(col, n)] = text;
        }
    }

    // Made visible and brought to the front, also out of a minimised state.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void TForm2::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    CentreOnFirstShow(this, event, placed_);
}

void TForm2::closeEvent(QCloseEvent* event)
{
    if (isVisible() && !MayClose()) {
        event->ignore();
        return;
    }
    // The keyboard goes back to the grid, where it is when the editor opens again.
    StringGrid1->EndEditing();
    event->accept();
}

void TForm2::Button2Click()
{
    Save();
}

bool TForm2::Save()
{
    MeasureList* list = EditList.get();
    if (!list)
        return false;
    SavedNote->hide();
    StringGrid1->CommitEditing();
    // Check every cell first, so a refused save leaves EditList and the file as they were.
    const QString problem = UnsavableCellMessage();
    if (!problem.isEmpty()) {
        Dialogs::ShowMessage(problem);
        return false;
    }
    // A list that stops games is saved only where the user wants it so. (A list too short to take
    // the grid fails below without a question.)
    const ListCheck check = CheckList(GridList(), DecimalSeparator);
    if (check.StoppingGames > 0 && list->Count() >= ListLineCount &&
        Dialogs::Ask(StoppingQuestion(check, GridNames()), {SaveAnyway, BackToList}) != 0)
        return false;
    for (int n = 1; n <= MeasureCount; ++n) {
        for (int col = 1; col < ColumnCount; ++col)
            list->SetLine(Columns[col].line(n), *ToCp1252(StringGrid1->Cell(col, n)));
    }
    WriteListFile(*list, OwnListFile);
    for (int n = 1; n <= MeasureCount; ++n) {
        for (int col = 1; col < ColumnCount; ++col)
            savedCells_[CellIndex(col, n)] = StringGrid1->Cell(col, n);
    }
    SavedNote->setText(check.FindsSomething()
                           ? QStringLiteral("Die Werte wurden gespeichert. \u201EListe "
                                            "prüfen\u201C zeigt, was an der Liste auffällt.")
                           : QStringLiteral("Die Werte wurden gespeichert."));
    SavedNote->show();
    // An open check shows the list as saved.
    if (CheckWindow && CheckWindow->isVisible())
        CheckWindow->ShowCheck(GridList(), GridNames(), DecimalSeparator);
    return true;
}

void TForm2::CheckButtonClick()
{
    StringGrid1->CommitEditing();
    if (!CheckWindow)
        CheckWindow = new ListCheckWindow(this);
    CheckWindow->ShowCheck(GridList(), GridNames(), DecimalSeparator);
}

MeasureList TForm2::GridList() const
{
    MeasureList list;
    for (int line = 0; line < ListLineCount; ++line)
        list.Append({});
    for (int n = 1; n <= MeasureCount; ++n)
        for (int col = 1; col < ColumnCount; ++col)
            list.SetLine(Columns[col].line(n), ToCp1252(StringGrid1->Cell(col, n)).value_or(""));
    return list;
}

QStringList TForm2::GridNames() const
{
    QStringList names;
    for (int n = 1; n <= MeasureCount; ++n) {
        const QString name = StringGrid1->Cell(1, n);
        names << (name.trimmed().isEmpty() ? QStringLiteral("Maßnahme %1").arg(n) : name);
    }
    return names;
}

void TForm2::Button3Click()
{
    if (!MayClose())
        return;
    StringGrid1->EndEditing();
    EditList.reset();
    hide();
}

bool TForm2::HasUnsavedEdits() const
{
    for (int n = 1; n <= MeasureCount; ++n) {
        for (int col = 1; col < ColumnCount; ++col) {
            if (StringGrid1->Cell(col, n) != savedCells_.at(CellIndex(col, n)))
                return true;
        }
    }
    return false;
}

bool TForm2::MayClose()
{
    StringGrid1->CommitEditing();
    if (!HasUnsavedEdits())
        return true;
    enum Answer
    {
        SaveEdits,
        DiscardEdits,
        Cancel
    };
    const int answer = Dialogs::Ask(
        QStringLiteral("Deine Änderungen an den Werten sind noch "
                       "nicht gespeichert.\nMöchtest du sie speichern?"),
        {QStringLiteral("Speichern"), QStringLiteral("Verwerfen"), QStringLiteral("Abbrechen")});
    if (answer == DiscardEdits)
        return true;
    if (answer != SaveEdits)
        return false;
    // A refused or failed save keeps the editor open with the edits.
    bool saved = false;
    RunHandler([this, &saved] { saved = Save(); });
    return saved;
}

void TForm2::StringGrid1KeyPress(QObject* /*sender*/, QChar& key)
{
    if (StringGrid1->Col() < FirstAmountColumn)
        return;
    const QChar separator = FromCp1252(std::string_view(&DecimalSeparator, 1)).front();
    if (key == u'\b' || key == u'-' || key == separator || (key >= u'0' && key <= u'9'))
        return;
    // The decimal mark of the other convention means the separator: in a German locale "1.5"
    // is typed as "1,5", not as "15".
    if (key == u'.' || key == u',') {
        key = separator;
        return;
    }
    key = QChar(0);
}

QString TForm2::UnsavableCellMessage() const
{
    const QString example =
        QStringLiteral("-1") + FromCp1252(std::string_view(&DecimalSeparator, 1)) + u'5';
    for (int n = 1; n <= MeasureCount; ++n) {
        for (int col = 1; col < ColumnCount; ++col) {
            const QString text = StringGrid1->Cell(col, n);
            const qsizetype bad = UnsavableIndex(text);
            if (bad < 0) {
                if (col < FirstAmountColumn)
                    continue;
                const std::string amount = *ToCp1252(text);
                const bool readable = Readable(amount, DecimalSeparator);
                if (readable && Showable(amount, DecimalSeparator))
                    continue;
                const QString name = StringGrid1->Cell(1, n);
                const QString separator = FromCp1252(std::string_view(&DecimalSeparator, 1));
                const QString measure =
                    name.isEmpty() ? QString::number(n)
                                   : QString::number(n) + QLatin1Char(' ') + Quoted(name, 60);
                if (readable)
                    return QStringLiteral(
                               "Die Werte wurden nicht gespeichert.\n"
                               "Bei der Maßnahme %1 steht in der Spalte \"%2\" der Betrag %3. "
                               "Das Spiel zeigt Beträge mit höchstens vier Ziffern, davon "
                               "höchstens zwei nach dem Komma, also von -9999 bis 9999; diesen "
                               "Betrag würde es anders zeigen, als er hier steht. Bitte gib zum "
                               "Beispiel \"%4\" oder \"%5\" ein.")
                        .arg(measure, Heading(col), Quoted(text, 40),
                             QStringLiteral("12") + separator + u'5',
                             QStringLiteral("-0") + separator + QStringLiteral("25"));
                const QString found =
                    text.trimmed().isEmpty()
                        ? QStringLiteral("kein Betrag")
                        : QStringLiteral("der Betrag %1, den das Spiel nicht lesen kann")
                              .arg(Quoted(text, 40));
                return QStringLiteral("Die Werte wurden nicht gespeichert.\n"
                                      "Bei der Maßnahme %1 steht in der Spalte \"%2\" %3. Bitte "
                                      "gib eine Zahl ein, zum Beispiel \"2\" oder \"%4\".")
                    .arg(measure, Heading(col), found, example);
            }
            const char32_t c = CodePointAt(text, bad);
            const QString code =
                QStringLiteral("U+%1").arg(uint(c), 4, 16, QLatin1Char('0')).toUpper();
            const QString shown =
                QChar::isPrint(c)
                    ? QStringLiteral("\"%1\" (%2)").arg(QString::fromUcs4(&c, 1), code)
                    : code;
            return QStringLiteral("Die Werte wurden nicht gespeichert.\n"
                                  "In Zeile %1, Spalte \"%2\" steht das Zeichen %3, das in der "
                                  "Liste nicht gespeichert werden kann. Bitte ändere den Text.")
                .arg(QString::number(n), Heading(col), shown);
        }
    }
    // A measure without a name would be a blank tile in the game.
    for (int n = 1; n <= MeasureCount; ++n) {
        if (StringGrid1->Cell(1, n).trimmed().isEmpty())
            return QStringLiteral("Die Werte wurden nicht gespeichert.\n"
                                  "Die Maßnahme %1 hat keinen Namen; im Spiel bliebe ihr Feld "
                                  "leer. Bitte gib in der Spalte \"Maßnahme\" einen Namen ein.")
                .arg(n);
    }
    return {};
}

void TForm2::changeEvent(QEvent* event)
{
    FollowLocaleChange(event, DecimalSeparator);
    QWidget::changeEvent(event);
}
