#pragma once

#include <QString>
#include <QStringList>

namespace flipbook::bench {

// The argument that turns the bench binary into the child whose exit
// end_ms_heavy times.
inline constexpr const char* kEndChildArgument = "--end-child";

// Median milliseconds from End to the window's closing (its event loop
// left) while the tick's read is held for ever through the reader seam.
double measureEndStalled(const QString& frameFolder, int rounds);

// Writes a 7000 x 7000 progressive JPEG (4:4:4, quality 100) as every
// frame of folder/GCL: a legal frame that takes seconds to decode.
void writeHeavyFrames(const QString& folder);

// Median milliseconds from End to the exit of a process that plays the
// heavy frames, End clicked while the first is being decoded.
double measureEndHeavy(const QString& heavyFolder, int rounds);

// Runs in the child: the window as the program runs it, Start, then End
// during the decode; prints the moment of End.
int runEndChild(const QStringList& arguments);

} // namespace flipbook::bench
