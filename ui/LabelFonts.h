#pragma once

class QLabel;

namespace flipbook {

// The labels are lettered in "ＭＳ Ｐゴシック". Where that face is missing, Qt
// would pick an unrelated one, so the nearest installed faces are named as its
// substitutes, best first. Call before the labels are created.
void installLabelFontSubstitutes();

// Gives the three labels their faces, sizes and weights.
void applyLabelFonts(QLabel& frameNumber, QLabel& elapsedTime, QLabel& speedLegend);

// Narrows the stopwatch's letters where its face is too wide for every time
// up to "999.99" to fit its box. Measuring them loads the fonts, which would
// hold back the window's first appearance by some milliseconds, so this waits
// for the first time the stopwatch shows; its caption until then fits as it is.
void narrowElapsedTimesToFit(QLabel& elapsedTime);

} // namespace flipbook
