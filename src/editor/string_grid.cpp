/*
 * A table whose row 0 and column 0 are fixed cells, drawn by the headers, while the table's own
 * items hold the cells from (1, 1) on. Positions are given as column, then row, and are shifted by
 * one for Qt. Typed characters pass through Filtered, either from keyPressEvent or from the
 * delegate's event filter once an editor is open, so listeners can change or drop them. The
 * delegate records the open editor in editor_ and writes each change to the cell at once;
 * closeEditor clears the pointer again. Opening an editor goes through a length check that can
 * refuse with a message.
 */
#include "string_grid.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QToolTip>
#include <limits>

#include "shell/dialogs.h"

namespace {

const QColor FixedColor(0x00, 0xFF, 0xFF); // aqua
const QColor FixedLineColor(Qt::black);
const QColor LineColor(0xC0, 0xC0, 0xC0); // silver
constexpr int TextInset = 2;
constexpr int DefaultColWidth = 64;
constexpr int DefaultRowHeight = 24;
// Name of the editor property that keeps the cell's text from before editing, which Escape brings
// back.
constexpr const char* OriginalText = "originalText";

// The grid line of a cell lies on its right and bottom edge.
void DrawGridLines(QPainter* painter, const QRect& rect, const QColor& color)
{
    painter->setPen(color);
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
}

// More characters than the widest cell can show; a longer text is laid out only this far, so a
// line of megabytes paints as fast as any other.
constexpr qsizetype DrawnTextLimit = 1000;

// One line, literally, from the top-left corner, cut off at the cell's edge.
void DrawCellText(QPainter* painter, const QRect& interior, const QString& text)
{
    painter->save();
    painter->setClipRect(interior);
    // Only the top-left is inset. The clip, and not this rectangle, cuts the text at the right and
    // bottom.
    painter->drawText(interior.adjusted(TextInset, TextInset, 0, 0),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text.left(DrawnTextLimit));
    painter->restore();
}

// Section sizes include the grid line after the cell.
int WithGridLine(int size)
{
    return size + StringGrid::GridLineWidth;
}

QRect Interior(const QRect& rect)
{
    return rect.adjusted(0, 0, -StringGrid::GridLineWidth, -StringGrid::GridLineWidth);
}

// The fixed row (horizontal header) and fixed column (vertical header).
class FixedCellHeader : public QHeaderView
{
public:
    // The minimum section size is lowered to one pixel plus the line, since the style's own
    // minimum would keep columns from getting narrower.
    FixedCellHeader(Qt::Orientation orientation, QWidget* parent) : QHeaderView(orientation, parent)
    {
        setSectionResizeMode(QHeaderView::Interactive);
        setSectionsClickable(false);
        setHighlightSections(false);
        setMinimumSectionSize(WithGridLine(1));
        setDefaultSectionSize(
            WithGridLine(orientation == Qt::Horizontal ? DefaultColWidth : DefaultRowHeight));
    }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        if (!rect.isValid())
            return;
        painter->save();
        painter->fillRect(rect, FixedColor);
        painter->setFont(font());
        painter->setPen(Qt::black);
        // Text is kept off the line's pixels by Interior; the line is drawn last, over the fill.
        DrawCellText(painter, Interior(rect),
                     model()->headerData(logicalIndex, orientation()).toString());
        DrawGridLines(painter, rect, FixedLineColor);
        painter->restore();
    }
};

} // namespace

// Paints the normal cells and runs their in-place editor, a plain line edit.
class CellDelegate : public QStyledItemDelegate
{
public:
    explicit CellDelegate(StringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override
    {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        // QLineEdit's own limit is 32767 characters.
        editor->setMaxLength(std::numeric_limits<int>::max()); // never cut a long line
        editor->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        editor->setTextMargins(0, TextInset - 1, 0, 0);
        // Has to be stored now, because the cell is overwritten with the first change.
        editor->setProperty(OriginalText, index.data(Qt::EditRole));
        StringGrid* grid = grid_;
        // Each change reaches the cell through commitData and setModelData, so the cell is up to
        // date before the editor closes. The grid is the context object, which ends the connection
        // if the grid goes first.
        connect(editor, &QLineEdit::textChanged, grid,
                [grid, editor] { grid->commitData(editor); });
        // Tells the grid that an editor is open; closeEditor resets it.
        grid_->editor_ = editor;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        auto* line = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        // The cell follows the editor, so the usual echo back must not disturb the typing.
        if (line->text() != text) {
            // Otherwise loading the text would emit textChanged and commit it straight back to the
            // model.
            const QSignalBlocker noEcho(line);
            line->setText(text);
        }
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override
    {
        model->setData(index, static_cast<QLineEdit*>(editor)->text(), Qt::EditRole);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex&) const override
    {
        editor->setGeometry(Interior(option.rect));
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        const QRect interior = Interior(option.rect);
        const bool current = index == grid_->currentIndex();
        const bool focused = current && (option.state & QStyle::State_HasFocus);
        // The current cell with focus is drawn on the normal background with a dotted frame.
        // Without focus it is highlighted like the selected cells.
        const bool highlighted = ((option.state & QStyle::State_Selected) || current) && !focused;
        painter->save();
        painter->fillRect(interior,
                          highlighted ? option.palette.highlight() : option.palette.base());
        painter->setFont(option.font);
        painter->setPen(
            option.palette.color(highlighted ? QPalette::HighlightedText : QPalette::Text));
        DrawCellText(painter, interior, index.data(Qt::DisplayRole).toString());
        if (focused) {
            painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
            // drawRect with a one-pixel pen covers one pixel more than the rectangle's width and
            // height, hence the smaller rectangle.
            painter->drawRect(interior.adjusted(0, 0, -1, -1));
        }
        DrawGridLines(painter, option.rect, LineColor);
        painter->restore();
    }

protected:
    // Installed on every editor by the view: each typed character passes the grid's key filter
    // before the editor sees it.
    bool eventFilter(QObject* object, QEvent* event) override
    {
        // Returning true swallows the event, false lets the editor have it. Keys are handled here
        // completely and do not reach the base class, which has its own treatment of Enter, Tab
        // and Escape.
        auto* editor = qobject_cast<QLineEdit*>(object);
        if (!editor)
            return QStyledItemDelegate::eventFilter(object, event);
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QChar character = StringGrid::KeyCharacter(key);
            // Tab, Escape and Delete have no character here and skip the filter. Enter has one, so
            // a listener that drops it keeps the editor open.
            if (!character.isNull()) {
                const QChar kept = grid_->Filtered(editor, character);
                if (kept.isNull())
                    return true;
                if (kept != character) {
                    // The event still carries the original character, so the replacement is
                    // inserted by hand and the event is dropped.
                    editor->insert(QString(kept));
                    return true;
                }
            }
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                grid_->EndEditing();
                return true;
            case Qt::Key_Tab:
            case Qt::Key_Backtab:
                grid_->EndEditing();
                // Shift+Tab can arrive as Backtab or as Tab with Shift held; both go backwards.
                grid_->MoveByTab(key->key() == Qt::Key_Tab &&
                                 !(key->modifiers() & Qt::ShiftModifier));
                return true;
            case Qt::Key_Escape:
                // setText emits textChanged, which writes the old text back to the cell.
                // EndEditing then commits that same text.
                editor->setText(editor->property(OriginalText).toString());
                grid_->EndEditing();
                return true;
            default:
                return false;
            }
        }
        if (event->type() == QEvent::InputMethod) {
            // Text composed by an input method is typed too.
            auto* input = static_cast<QInputMethodEvent*>(event);
            QString kept;
            // Each character is offered to the filter on its own, so a listener can drop one and
            // keep the rest of the composed text.
            for (const QChar character : input->commitString()) {
                const QChar filtered = grid_->Filtered(editor, character);
                if (!filtered.isNull())
                    kept += filtered;
            }
            // The event is changed in place and still goes to the editor; the replacement range is
            // kept so that the same text is replaced.
            if (kept != input->commitString())
                input->setCommitString(kept, input->replacementStart(), input->replacementLength());
            return false;
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    StringGrid* grid_;
};

// cols and rows include the fixed ones: StringGrid(3, 10) makes a table of 2 columns and 9 rows
// plus the two headers.
StringGrid::StringGrid(int cols, int rows, QWidget* parent) : QTableWidget(parent)
{
    setHorizontalHeader(new FixedCellHeader(Qt::Horizontal, this));
    setVerticalHeader(new FixedCellHeader(Qt::Vertical, this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setRowCount(rows - 1);
    setColumnCount(cols - 1);
    SetColWidth(0, DefaultColWidth);
    SetRowHeight(0, DefaultRowHeight);

    // Beyond the last row and column the grid shows its own white, headers included.
    QPalette blank = palette();
    blank.setColor(QPalette::Window, blank.color(QPalette::Base));
    setPalette(blank);

    setItemDelegate(new CellDelegate(this));
    setShowGrid(false); // each cell draws its own line, so fixed and normal lines can differ
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Opening on any typed key is left out because keyPressEvent does that itself and sends the
    // key through the filter.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    setTabKeyNavigation(true);
    setCornerButtonEnabled(false);
    // QTableView has no accessor for its corner button, so it is looked up as a child. eventFilter
    // then paints it.
    corner_ = findChild<QAbstractButton*>();
    if (corner_)
        corner_->installEventFilter(this);
    // In the table's own numbering, so this is cell (1, 1) of the grid.
    setCurrentCell(0, 0);
    horizontalHeader()->show();
    verticalHeader()->show();
}

// Maps a position to its item: (2, 5) is item(4, 1), (2, 0) is header item 1. The result is null
// for the corner, for a position outside and for a cell that has no item yet.
QTableWidgetItem* StringGrid::ItemAt(int col, int row) const
{
    if (col < 0 || row < 0 || col >= ColCount() || row >= RowCount() || (col == 0 && row == 0))
        return nullptr;
    if (row == 0)
        return horizontalHeaderItem(col - 1);
    if (col == 0)
        return verticalHeaderItem(row - 1);
    return item(row - 1, col - 1);
}

QString StringGrid::Cell(int col, int row) const
{
    const QTableWidgetItem* cell = ItemAt(col, row);
    return cell ? cell->text() : QString();
}

void StringGrid::SetCell(int col, int row, const QString& text)
{
    if (QTableWidgetItem* cell = ItemAt(col, row)) {
        cell->setText(text);
        return;
    }
    // A cell gets its item when it is first written (or edited): the grid of an editor that was
    // never opened holds none.
    const bool inside = col < ColCount() && row < RowCount();
    // The table takes ownership of each new item. A write to the corner or outside the grid
    // matches no branch and is dropped.
    if (row == 0 && col > 0 && inside)
        setHorizontalHeaderItem(col - 1, new QTableWidgetItem(text));
    else if (col == 0 && row > 0 && inside)
        setVerticalHeaderItem(row - 1, new QTableWidgetItem(text));
    else if (col > 0 && row > 0 && inside)
        setItem(row - 1, col - 1, new QTableWidgetItem(text));
}

int StringGrid::ColWidth(int col) const
{
    // setFixedWidth sets the minimum as well, so the minimum gives the intended width even before
    // the header has been laid out. RowHeight does the same with the height.
    const int size = col == 0 ? verticalHeader()->minimumWidth() : columnWidth(col - 1);
    return size - GridLineWidth;
}

void StringGrid::SetColWidth(int col, int width)
{
    if (col == 0)
        verticalHeader()->setFixedWidth(WithGridLine(width));
    else
        setColumnWidth(col - 1, WithGridLine(width));
}

int StringGrid::RowHeight(int row) const
{
    const int size = row == 0 ? horizontalHeader()->minimumHeight() : rowHeight(row - 1);
    return size - GridLineWidth;
}

void StringGrid::SetRowHeight(int row, int height)
{
    if (row == 0)
        horizontalHeader()->setFixedHeight(WithGridLine(height));
    else
        setRowHeight(row - 1, WithGridLine(height));
}

void StringGrid::SetCurrent(int col, int row)
{
    // Qt wants the row first, and both count from 0 there.
    setCurrentCell(row - 1, col - 1);
}

void StringGrid::StartEditing()
{
    // The order matters: RefusesEditing can show a message, so it is asked only if no editor is
    // open.
    if (!Editing() && !RefusesEditing(currentIndex()))
        edit(currentIndex());
}

// Writes the text to the cell and leaves the editor open.
void StringGrid::CommitEditing()
{
    if (QLineEdit* editor = editor_)
        commitData(editor);
}

void StringGrid::EndEditing()
{
    if (QLineEdit* editor = editor_) {
        // The commit comes first, while the editor still holds the text. NoHint keeps Qt from
        // moving on to another cell; MoveByTab does that where it is wanted.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void StringGrid::MoveByTab(bool forward)
{
    int col = Col() + (forward ? 1 : -1);
    int row = Row();
    // Moves through normal cells only and wraps at both ends. In a grid of 3 columns and 10 rows,
    // forward from (2, 4) leads to (1, 5), from (2, 9) to (1, 1), and backward from (1, 1) to (2,
    // 9).
    if (col >= ColCount()) {
        col = 1;
        row = row + 1 < RowCount() ? row + 1 : 1;
    } else if (col < 1) {
        col = ColCount() - 1;
        row = row > 1 ? row - 1 : RowCount() - 1;
    }
    SetCurrent(col, row);
}

// Gives the character a key types, or a null one for keys that should bypass the filter.
QChar StringGrid::KeyCharacter(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
        return {};
    case Qt::Key_Backspace:
        return u'\b';
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return u'\r';
    default:
        break;
    }
    // Ctrl+letter types the control character it stands for, whatever text a platform sends.
    const auto modifiers =
        event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    // Ctrl+C gives character 3 and Ctrl+V gives 22. Together with Alt or Meta the rule does not
    // apply and the event's text decides.
    if (modifiers == Qt::ControlModifier && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return QChar(char16_t(event->key() - Qt::Key_A + 1));
    const QString text = event->text();
    if (text.isEmpty() || text.front() == QChar(0x7F))
        return {};
    return text.front();
}

QChar StringGrid::Filtered(QObject* sender, QChar key)
{
    // Listeners answer by changing key, with null meaning that the character is dropped, so it is
    // returned only after they have run.
    emit keyPressed(sender, key);
    return key;
}

// Shows a message when it refuses, so ask only at the moment an editor would really open.
bool StringGrid::RefusesEditing(const QModelIndex& index)
{
    const qsizetype length = index.data(Qt::EditRole).toString().size();
    if (length <= EditableLength)
        return false;
    const QLocale german(QLocale::German, QLocale::Germany);
    Dialogs::ShowMessage(QStringLiteral("Der Text dieser Zelle ist mit %1 Zeichen zu lang, um ihn "
                                        "hier zu bearbeiten (bis %2 Zeichen geht es).\nEr bleibt "
                                        "unverändert und wird beim Speichern vollständig "
                                        "übernommen.")
                             .arg(german.toString(length), german.toString(EditableLength)));
    return true;
}

bool StringGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    // Only where an editor would open: F2 or a double click (the grid's own starts are checked
    // in StartEditing).
    if ((editTriggers() & trigger) && !Editing() && index.isValid() && RefusesEditing(index))
        return false;
    return QTableWidget::edit(index, trigger, event);
}

void StringGrid::keyPressEvent(QKeyEvent* event)
{
    // Three ways from here: a key without a character moves or goes to the base class, a printable
    // one opens the editor, and any other control character is filtered with the grid as sender.
    const QChar character = KeyCharacter(event);
    if (character.isNull()) {
        if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
            MoveByTab(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
            event->accept();
            return;
        }
        QTableWidget::keyPressEvent(event);
        return;
    }
    // A printable character or backspace first opens the editor, whole text selected, and is
    // then typed there, through the key filter.
    const bool printable = character == u'\b' || (character >= u' ' && character != QChar(0x7F));
    if (printable && !Editing()) {
        StartEditing();
        // StartEditing can refuse a long text; the key then goes on to the filter below. If the
        // editor did open, the delegate filters the key, and returning here avoids asking the
        // listeners twice.
        if (Editing()) {
            QCoreApplication::sendEvent(editor_, event);
            return;
        }
    }
    if (Filtered(this, character).isNull()) {
        event->accept();
        return;
    }
    // Enter opens the editor, or commits and closes one that is open.
    if (character == u'\r') {
        if (Editing())
            EndEditing();
        else
            StartEditing();
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

void StringGrid::inputMethodEvent(QInputMethodEvent* event)
{
    // Only committed text opens the editor. It is sent on there, where the delegate filters it
    // character by character.
    if (!event->commitString().isEmpty() && !Editing()) {
        StartEditing();
        if (Editing()) {
            QCoreApplication::sendEvent(editor_, event);
            return;
        }
    }
    QTableWidget::inputMethodEvent(event);
}

void StringGrid::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    // Decided before the base class runs, because its press handling makes the clicked cell
    // current and each click would then look like one on the current cell.
    const bool onCurrent = event->button() == Qt::LeftButton &&
                           event->modifiers() == Qt::NoModifier && index.isValid() &&
                           index == currentIndex() && !Editing();
    clickedCurrent_ = onCurrent ? QPersistentModelIndex(index) : QPersistentModelIndex();
    QTableWidget::mousePressEvent(event);
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event)
{
    QTableWidget::mouseReleaseEvent(event);
    const QModelIndex index = indexAt(event->position().toPoint());
    // Only a press and release on the cell that was already current opens the editor; the first
    // click on another cell just selects it.
    if (clickedCurrent_.isValid() && index == clickedCurrent_ && index == currentIndex())
        StartEditing();
    // Cleared so that a later release cannot match an old press.
    clickedCurrent_ = QPersistentModelIndex();
}

bool StringGrid::eventFilter(QObject* object, QEvent* event)
{
    // The corner above the row numbers is a fixed cell too.
    if (event->type() == QEvent::Paint && object == corner_) {
        QPainter painter(corner_);
        painter.fillRect(corner_->rect(), FixedColor);
        DrawGridLines(&painter, corner_->rect(), FixedLineColor);
        // Keeps the button from painting its own look over the cell.
        return true;
    }
    return QTableWidget::eventFilter(object, event);
}

void StringGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    QTableWidget::closeEditor(editor, hint);
    // With a hint to edit the next item the base class may already have opened another editor, so
    // the pointer is cleared only if it still names the closed one.
    if (editor == editor_)
        editor_ = nullptr;
}

bool StringGrid::viewportEvent(QEvent* event)
{
    if (event->type() != QEvent::ToolTip)
        return QTableWidget::viewportEvent(event);
    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    QString text = index.isValid() ? index.data().toString() : QString();
    // A tooltip lays out its whole text: a text of any length is cut to what a box shows.
    constexpr qsizetype Longest = 2000;
    if (text.size() > Longest)
        text = text.left(Longest) + QChar(0x2026);
    if (text.trimmed().isEmpty()) {
        QToolTip::hideText();
        event->ignore();
    } else {
        // The cell's rectangle makes the tooltip go away once the mouse leaves that cell.
        QToolTip::showText(help->globalPos(), text, viewport(), visualRect(index));
    }
    return true;
}
