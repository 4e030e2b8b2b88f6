#include "prediction_box.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// What the question quotes of a name: a name longer than a few lines is cut with "…", and a word
// too long for a line gets places to break, so the question never runs out of its window.
constexpr qsizetype LongestQuotedName = 100;
constexpr qsizetype LongestUnbrokenWord = 16;

QString QuotedName(const QString& name)
{
    const QString cut =
        name.size() > LongestQuotedName ? name.left(LongestQuotedName) + QChar(0x2026) : name;
    QString quoted;
    qsizetype word = 0;
    for (const QChar character : cut) {
        word = character.isSpace() ? 0 : word + 1;
        if (word > LongestUnbrokenWord) {
            quoted += QChar(0x200B); // a break of no width
            word = 1;
        }
        quoted += character;
    }
    return quoted;
}

} // namespace

PredictionBox::PredictionBox(QWidget* parent) : QWidget(parent, Qt::Dialog)
{
    setObjectName(QStringLiteral("PredictionBox"));
    setWindowTitle(QStringLiteral("Vorhersage"));
    setAttribute(Qt::WA_QuitOnClose, false);
    // Narrow enough for the room beside a centred game window on a 1280 pixel wide screen.
    setFixedWidth(230);

    Question = new QLabel(this);
    Question->setObjectName(QStringLiteral("PredictionQuestion"));
    Question->setWordWrap(true);
    const auto makeButton = [this](const QString& text, const char* name, Direction guess) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QString::fromLatin1(name));
        button->installEventFilter(this);
        connect(button, &QPushButton::clicked, this, [this, guess] { Answer(guess); });
        return button;
    };
    RisesButton = makeButton(QStringLiteral("↑  steigt  (1)"), "RisesButton", Direction::Rises);
    StaysButton =
        makeButton(QStringLiteral("=  bleibt gleich  (2)"), "StaysButton", Direction::Stays);
    FallsButton = makeButton(QStringLiteral("↓  sinkt  (3)"), "FallsButton", Direction::Falls);
    RisesButton->setAccessibleName(QStringLiteral("steigt"));
    StaysButton->setAccessibleName(QStringLiteral("bleibt gleich"));
    FallsButton->setAccessibleName(QStringLiteral("sinkt"));
    auto* hint = new QLabel(QStringLiteral("Esc: Maßnahme doch nicht wählen"), this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Question);
    layout->addWidget(RisesButton);
    layout->addWidget(StaysButton);
    layout->addWidget(FallsButton);
    layout->addWidget(hint);
}

void PredictionBox::Ask(int n, const QString& name)
{
    measure_ = n;
    const QString question =
        QStringLiteral("Was schätzt du: Wie ändert sich die Profitrate mit „%1“?");
    Question->setText(question.arg(QuotedName(name)));
    setAccessibleName(question.arg(
        name.size() > LongestQuotedName ? name.left(LongestQuotedName) + QChar(0x2026) : name));
    // As high as the question wrapped at this width: a longer name asks for more lines than a
    // shorter one before it.
    FitHeight();
    if (!isVisible())
        PlaceBesideParent();
    show();
    raise();
    activateWindow();
    RisesButton->setFocus(Qt::OtherFocusReason);
}

void PredictionBox::Withdraw()
{
    measure_ = 0;
    hide();
}

void PredictionBox::Answer(Direction guess)
{
    const int n = std::exchange(measure_, 0);
    hide();
    if (n != 0)
        emit answered(n, guess);
}

bool PredictionBox::TakeKey(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_1:
        Answer(Direction::Rises);
        return true;
    case Qt::Key_Equal:
    case Qt::Key_2:
        Answer(Direction::Stays);
        return true;
    case Qt::Key_Down:
    case Qt::Key_3:
        Answer(Direction::Falls);
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    default:
        return false;
    }
}

void PredictionBox::keyPressEvent(QKeyEvent* event)
{
    if (!TakeKey(event->key()))
        QWidget::keyPressEvent(event);
}

bool PredictionBox::eventFilter(QObject* watched, QEvent* event)
{
    // The buttons would move the focus with the arrow keys; here the keys answer.
    if (event->type() == QEvent::KeyPress && TakeKey(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QWidget::eventFilter(watched, event);
}

void PredictionBox::closeEvent(QCloseEvent* event)
{
    const int n = std::exchange(measure_, 0);
    QWidget::closeEvent(event);
    if (n != 0)
        emit cancelled(n);
}

void PredictionBox::FitHeight()
{
    layout()->activate();
    setFixedHeight(layout()->totalHeightForWidth(width()));
}

void PredictionBox::PlaceBesideParent()
{
    const QWidget* game = parentWidget();
    const QScreen* screen = game ? game->screen() : nullptr;
    if (!screen)
        return;
    const QRect room = screen->availableGeometry();
    const QRect beside = game->frameGeometry();
    // Before its first show the window has no frame yet: it gets one like the game window's.
    const QSize size = this->size() + (beside.size() - game->size());
    int x;
    if (room.right() - beside.right() >= size.width())
        x = beside.right() + 1;
    else if (beside.left() - room.left() >= size.width())
        x = beside.left() - size.width();
    else // over the board's right column of tiles, clear of the formula and of the buttons
        x = game->mapToGlobal(QPoint(game->width() - 2 * size.width() - 8, 0)).x();
    const int y = std::clamp(beside.top(), room.top(),
                             std::max(room.top(), room.bottom() + 1 - size.height()));
    move(std::clamp(x, room.left(), std::max(room.left(), room.right() + 1 - size.width())), y);
}
