// The label of one tile of the game window's board.
#pragma once

#include <QLabel>

// The label of one tile: the measure's name on white, wrapped and clipped; once used it turns
// blue, is drawn disabled and takes no clicks. Space or Enter picks it like a click.
class TileLabel : public QLabel
{
    Q_OBJECT
public:
    TileLabel(int tag, QWidget* parent);

    const int Tag; // the measure number, 1..18
    bool Used() const { return !isEnabled(); }
    void SetUsed(bool used);
    // Picks the tile like a click, unless it is used; a screen reader's Press action.
    void Press();

signals:
    void clicked();
    void arrowPressed(int key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool pressed_ = false;
};
