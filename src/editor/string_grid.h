// A string grid with a fixed first row and column, edited in place one cell at a time.
#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QTableWidget>

// Cells are addressed as (column, row) of the whole grid: row 0 holds the headings and column 0
// the row numbers (both drawn by the header views, aqua, not editable); rows and columns from 1
// on are the normal cells. Widths and heights are those of the cell without its grid line.
//
// Editing follows the classic grid: a click on the current cell, F2, Enter or a typed character
// starts it (the whole text selected, so typing replaces it), Enter ends it, moving to another
// cell ends it, Escape takes the text back. Tab and Shift+Tab move row by row and wrap around.
// A cell's text follows the in-place editor at every change.
class StringGrid : public QTableWidget
{
    Q_OBJECT
public:
    StringGrid(int colCount, int rowCount, QWidget* parent = nullptr);

    static constexpr int GridLineWidth = 1;

    int ColCount() const { return columnCount() + 1; }
    int RowCount() const { return rowCount() + 1; }
    QString Cell(int col, int row) const;
    void SetCell(int col, int row, const QString& text);
    int ColWidth(int col) const;
    void SetColWidth(int col, int width);
    int RowHeight(int row) const;
    void SetRowHeight(int row, int height);

    // The current cell; never in the fixed row or column.
    int Col() const { return currentColumn() + 1; }
    int Row() const { return currentRow() + 1; }
    void SetCurrent(int col, int row);

    // The longest text the in-place editor opens on. A line edit lays out its whole text at every
    // key, which for longer texts no longer keeps up with typing; such a cell keeps its text,
    // is shown in part and saved whole, and editing it is refused with a message.
    static constexpr qsizetype EditableLength = 10000;

    // The open in-place editor, or null.
    QLineEdit* InplaceEditor() const { return editor_; }
    bool Editing() const { return editor_ != nullptr; }
    void StartEditing();
    // Hands the editor's text to its cell; editing stays open.
    void CommitEditing();
    // Ends in-place editing; the cell keeps the text as typed.
    void EndEditing();
    void MoveByTab(bool forward);

    // The character a key press types, or NUL for a key that types none.
    static QChar KeyCharacter(const QKeyEvent* event);
    // Emits keyPressed and returns the character as the receivers left it: NUL where they
    // discarded it, another character where they replaced it.
    QChar Filtered(QObject* sender, QChar key);

signals:
    // Every character typed on the grid or in its in-place editor, before anything acts on it
    // (sender is the grid or the editor). A receiver connected directly may change the
    // character, and the editor then types the new one; setting it to NUL discards it. Keys that
    // make no character (arrows, Delete, F2, Tab, Escape, Home, End) do not come here.
    void keyPressed(QObject* sender, QChar& key);

protected:
    using QTableWidget::edit;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyboardSearch(const QString&) override {}
    bool eventFilter(QObject* object, QEvent* event) override;
    // A cell's whole text as its tooltip, as it is now: a long comment is shown in part.
    bool viewportEvent(QEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class CellDelegate;
    // Tells the user, and is true, where a cell's text is too long to edit in place.
    bool RefusesEditing(const QModelIndex& index);
    QTableWidgetItem* ItemAt(int col, int row) const;

    QPointer<QLineEdit> editor_;
    QWidget* corner_ = nullptr;            // the table's corner button, painted as a fixed cell
    QPersistentModelIndex clickedCurrent_; // pressed while already current: a click edits it
};
