#pragma once

class QLabel;

namespace flipbook {

// The labels are lettered in "ＭＳ Ｐゴシック". Where that face is missing, Qt
// would pick an unrelated one, so the nearest installed faces are named as its
// substitutes, best first. Call before the labels are created.
void installLabelFontSubstitutes();

// Gives the three labels their faces, sizes and weights, and narrows the
// stopwatch's letters where its face is too wide for every time up to
// "999.99" to fit its box. Call once the labels have their sizes.
void applyLabelFonts(QLabel& frameNumber, QLabel& elapsedTime, QLabel& speedLegend);

} // namespace flipbook
