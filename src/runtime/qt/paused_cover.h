#pragma once
#include <QWidget>

namespace valdoria::qt {

// "Paused" over the battle window's inside while the game is paused: the field dimmed, the word in the middle in
// the game's bold face, white with a dark outline so that it reads over any picture. It takes the clicks meant
// for what lies below, which wait with the game.
class PausedCover : public QWidget {
public:
    PausedCover(QWidget* inside, int scale);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override {}
    void mouseReleaseEvent(QMouseEvent*) override {}

private:
    int scale_;
};

}  // namespace valdoria::qt
