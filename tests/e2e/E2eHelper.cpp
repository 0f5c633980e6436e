// What the end-to-end test needs beyond xdotool:
//
//   e2e_helper write-frames FOLDER      four solid-colour frames M131..M134.jpg
//   e2e_helper watch WINDOW X Y MS      samples one pixel of a window every few
//                                       milliseconds, for at most MS ms, and prints
//                                       which frame's colour it saw, one line per change,
//                                       after a line "ready" once it can read the window
//   e2e_helper changes WINDOW X Y WIDTH HEIGHT MS
//                                       grabs a rectangle of a window every few
//                                       milliseconds, for at most MS ms, and prints
//                                       "changes N distinct M": how often its
//                                       picture changed and how many different
//                                       pictures it showed
//   e2e_helper close WINDOW             asks the window to close, as its title
//                                       bar's close button does through the
//                                       window manager (WM_DELETE_WINDOW)
//   e2e_helper contrast WINDOW X Y WIDTH HEIGHT
//                                       grabs a rectangle of a window, a label's
//                                       inside, and prints "background #rrggbb
//                                       text #rrggbb contrast R": its commonest
//                                       colour, the pixel that stands out from it
//                                       most, and their contrast ratio
//
// watch prints "1".."4" for a frame's colour and "-" for anything else. changes
// is for frames that are real pictures rather than solid colours.

#include "support/Contrast.h"
#include "support/FramePalette.h"
#include "support/pictures/CloseColour.h"
#include "support/pictures/FixtureFolder.h"
#include "support/pictures/JpegFixtures.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>
#include <QThread>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <vector>
#include <xcb/xcb.h>

namespace {

using flipbook::fixtures::closeTo;
using flipbook::fixtures::solidJpeg;
using flipbook::fixtures::writeFile;
using flipbook::testing::kFrameColours;

int writeFrames(const QString& folder)
{
    for (int frame = 1; frame <= 4; ++frame) {
        const QByteArray jpeg =
            solidJpeg({200, 150}, kFrameColours[static_cast<std::size_t>(frame - 1)]);
        if (!writeFile(QStringLiteral("%1/M13%2.jpg").arg(folder).arg(frame), jpeg)) {
            std::fprintf(stderr, "e2e_helper: cannot write frame %d\n", frame);
            return 1;
        }
    }
    return 0;
}

QString frameOfColour(QColor colour)
{
    for (std::size_t i = 0; i < kFrameColours.size(); ++i) {
        if (closeTo(colour, kFrameColours[i], 23)) {
            return QString::number(i + 1);
        }
    }
    return QStringLiteral("-");
}

// Both watchers stop as soon as they have seen enough (three different
// frames), so MS is only the bound on a window that never plays.
constexpr std::size_t kEnoughFrames = 3;

int watch(WId window, int x, int y, int milliseconds)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    QString last;
    QStringList framesSeen;
    bool ready = false;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds &&
           static_cast<std::size_t>(framesSeen.size()) < kEnoughFrames) {
        const QImage pixel = screen->grabWindow(window, x, y, 1, 1).toImage();
        if (!ready && !pixel.isNull()) {
            // The caller clicks only now, so no change can happen unwatched.
            std::printf("ready\n");
            std::fflush(stdout);
            ready = true;
        }
        const QString seen =
            pixel.isNull() ? QStringLiteral("-") : frameOfColour(pixel.pixelColor(0, 0));
        if (seen != last) {
            std::printf("%s\n", qPrintable(seen));
            std::fflush(stdout);
            last = seen;
            if (seen != QStringLiteral("-") && !framesSeen.contains(seen)) {
                framesSeen.append(seen);
            }
        }
        QThread::msleep(5);
    }
    return 0;
}

int countChanges(WId window, const QRect& area, int milliseconds)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    std::vector<QImage> distinct;
    QImage last;
    int changes = 0;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds &&
           (distinct.size() < kEnoughFrames || changes < int(kEnoughFrames))) {
        const QImage now =
            screen->grabWindow(window, area.x(), area.y(), area.width(), area.height()).toImage();
        if (!now.isNull()) {
            if (!last.isNull() && now != last) {
                ++changes;
            }
            if (std::ranges::find(distinct, now) == distinct.end()) {
                distinct.push_back(now);
            }
            last = now;
        }
        QThread::msleep(5);
    }
    std::printf("changes %d distinct %zu\n", changes, distinct.size());
    return 0;
}

// The text's colour is told by the pixel farthest from the background: the
// core of a stroke, where no smoothing blends the two.
int measureContrast(WId window, const QRect& area)
{
    const QImage grabbed = QGuiApplication::primaryScreen()
                               ->grabWindow(window, area.x(), area.y(), area.width(), area.height())
                               .toImage();
    if (grabbed.isNull()) {
        std::fprintf(stderr, "e2e_helper: cannot grab the window\n");
        return 1;
    }
    std::map<QRgb, int> counts;
    for (int y = 0; y < grabbed.height(); ++y) {
        for (int x = 0; x < grabbed.width(); ++x) {
            ++counts[grabbed.pixel(x, y) | 0xFF000000u];
        }
    }
    const QColor background =
        std::ranges::max_element(counts, {}, [](const auto& entry) { return entry.second; })->first;
    QColor text = background;
    double best = 1.0;
    for (const auto& [pixel, count] : counts) {
        if (const double ratio = flipbook::testing::contrast(QColor(pixel), background);
            ratio > best) {
            best = ratio;
            text = QColor(pixel);
        }
    }
    std::printf("background %s text %s contrast %.2f\n", qPrintable(background.name()),
                qPrintable(text.name()), best);
    return 0;
}

xcb_atom_t atom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t found = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return found;
}

int askToClose(xcb_window_t window)
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "e2e_helper: cannot open the display\n");
        return 1;
    }
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(connection, "WM_PROTOCOLS");
    message.data.data32[0] = atom(connection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    // A round trip before leaving: a connection closed with the request
    // still unread may be dropped by the server along with it.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    xcb_disconnect(connection);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == "write-frames") {
        return writeFrames(args[2]);
    }
    if (args.size() == 6 && args[1] == "watch") {
        return watch(args[2].toULongLong(), args[3].toInt(), args[4].toInt(), args[5].toInt());
    }
    if (args.size() == 3 && args[1] == "close") {
        return askToClose(static_cast<xcb_window_t>(args[2].toULongLong()));
    }
    if (args.size() == 8 && args[1] == "changes") {
        const QRect area(args[3].toInt(), args[4].toInt(), args[5].toInt(), args[6].toInt());
        return countChanges(args[2].toULongLong(), area, args[7].toInt());
    }
    if (args.size() == 7 && args[1] == "contrast") {
        const QRect area(args[3].toInt(), args[4].toInt(), args[5].toInt(), args[6].toInt());
        return measureContrast(args[2].toULongLong(), area);
    }
    std::fprintf(stderr, "usage: e2e_helper write-frames FOLDER | watch WINDOW X Y MS"
                         " | changes WINDOW X Y WIDTH HEIGHT MS | close WINDOW"
                         " | contrast WINDOW X Y WIDTH HEIGHT\n");
    return 2;
}
