#pragma once

#include <QString>

namespace flipbook {

// What the window tells a screen reader beyond the names stored with the
// controls: the roles Qt cannot know for the program's own widgets, what the
// picture shows and what the speed means.

// The window reads as a desktop window and the picture box as a picture,
// where Qt would take the one for a mere filler and the other for a window
// frame. Call before the widgets are first read, once or more.
void installAccessibleRoles();

// What the picture box shows, from the frame label's caption, which always
// names the frame shown: "Frame 2" for "No  2", "No frame yet" for "No".
QString pictureDescription(const QString& frameCaption);

// What the picture box shows while the next frame is late: the frame still
// shown, and that the next one is being read.
QString frameBeingReadDescription(const QString& frameCaption);

// What a value of the speed bar does: "1000 ms between frames" at 20, and
// at 0 that the loop stops after the next frame.
QString speedDescription(int value);

// What the speed bar tells once the loop runs: the pause the loop keeps now
// (paceMs, 0 when halted), and the bar's own setting where that differs,
// which takes effect with the next frame if the bar has been moved since the
// pace was set, and otherwise (Start plays at its own pace) once it is moved.
QString paceDescription(int paceMs, int value, bool movedSincePace);

} // namespace flipbook
