#pragma once

class QPaintDevice;
class QPainter;
class QImage;
class QRect;

namespace valdoria::qt {

// A scale that is not a whole number is shown by the "sharp" method: every picture is blown up by nearest-neighbour
// to the whole number above the scale, so that each of its pixels is an even block, and then brought down to the
// scale by one smooth step. The game then lays out its windows at scale 1 and Qt shows them at the scale (its
// display factor); text and lines are drawn at the screen's own pixels.
struct SharpScale {
    int game = 1;       // the whole scale the game lays its windows out at
    double qt = 1.0;    // Qt's display factor on top (1 for a whole scale)
};
SharpScale sharpScale(double scale);
bool isWholeScale(double scale);

// Before the QApplication is made: asks Qt to show every window at a scale that is not a whole number (nothing for
// a whole one). Call after takeOverScaleSettings().
void showAtScale(double scale);
// Qt's display factor asked for (1 when none).
double shownFactor();
// Takes back from the environment what showAtScale put there, for a program started from this one.
void forgetShownScale();

// The whole number a picture drawn at `scale` on the device is blown up to before a smooth step down: 0 when the
// device needs no step (its pixels are the drawing's, or a whole multiple of them).
int blowUpFor(const QPaintDevice& device, int scale);
// Draws the part `source` of a picture into `target` by the sharp method, blown up to `blowUp` per picture pixel.
void drawSharp(QPainter& p, const QImage& picture, const QRect& source, const QRect& target, int blowUp);

}  // namespace valdoria::qt
