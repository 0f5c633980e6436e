#pragma once

#include <QColor>
#include <array>

namespace flipbook::testing {

// The solid colours of the four frames M131 to M134 that the tests write:
// far apart in every channel, so one pixel of the window tells which frame it
// shows, even after JPEG has moved the colours a little.
inline const std::array<QColor, 4> kFrameColours = {QColor(220, 30, 30), QColor(30, 200, 40),
                                                    QColor(30, 40, 220), QColor(230, 220, 30)};

} // namespace flipbook::testing
