// A panel in the classic style, as the game window draws its status line, formula and tiles.
#pragma once

#include <QLabel>

// A panel in the classic style: an outer and an inner bevel of one pixel each around its text.
class BevelPanel : public QLabel
{
    Q_OBJECT
public:
    enum class Bevel
    {
        None,
        Raised,
        Lowered
    };
    explicit BevelPanel(QWidget* parent, Bevel outer = Bevel::None, Bevel inner = Bevel::None);

    // Narrows the font, never below half its width, until the text fits between the bevels;
    // on a panel not shown yet, once it is shown.
    void FitTextWidth();

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    Bevel outer_;
    Bevel inner_;
    bool fitPending_ = false;
};
