#pragma once

class QLabel;

namespace flipbook {

// The labels are lettered in "ＭＳ Ｐゴシック". Where that face is missing, Qt
// would pick an unrelated one, so the nearest installed faces are named as its
// substitutes, best first. Call before the labels are created.
void installLabelFontSubstitutes();

// Gives the three labels their faces, sizes and weights.
void applyLabelFonts(QLabel& frameNumber, QLabel& elapsedTime, QLabel& speedLegend);

} // namespace flipbook
