/*
 * Checks the line shown when no display can be used by comparing the whole text, so any change of
 * wording fails here. setting() fills in the display values directly instead of taking them from
 * the environment, and one loop passes each row's setting to noDisplayMessage().
 */
#include "app/NoDisplayMessage.h"

#include "support/QStringPrinting.h"

#include <gtest/gtest.h>

namespace flipbook {
namespace {

struct MessageCase {
    DisplaySetting setting;
    QString message;
};

// Fields not set here, x11DisplayFrom among them, keep their defaults, under which an X display is
// reported as coming from DISPLAY.
DisplaySetting setting(QString platform, QString x11, QString wayland, bool waylandSupport = true)
{
    DisplaySetting one;
    one.platform = std::move(platform);
    one.x11Display = std::move(x11);
    one.waylandDisplay = std::move(wayland);
    one.waylandSupportInstalled = waylandSupport;
    return one;
}

// The line names what is missing, or each display that was there and could
// not be opened, among those the chosen platform would try.
TEST(NoDisplayMessageTest, NamesWhatIsMissingOrWhatCouldNotBeOpened)
{
    DisplaySetting byOption = setting("xcb", ":5", "");
    byOption.x11DisplayFrom = "-display";
    // Empty text counts as not set. A display the chosen platform would not try is ignored: "xcb"
    // with only "wayland-0" still reports DISPLAY as not set, while the list "wayland;xcb" with
    // only ":7" names just the X display.
    const std::vector<MessageCase> cases = {
        {setting("", "", ""),
         "flipbook: no display to open the window on: neither DISPLAY nor WAYLAND_DISPLAY is set"},
        {setting("xcb", "", "wayland-0"),
         "flipbook: no display to open the window on: DISPLAY is not set"},
        {setting("wayland", ":0", ""),
         "flipbook: no display to open the window on: WAYLAND_DISPLAY is not set"},
        {setting("", ":7", ""), "flipbook: cannot open the X display \":7\" (DISPLAY)"},
        {byOption, "flipbook: cannot open the X display \":5\" (-display)"},
        {setting("", "", "wayland-1"),
         "flipbook: cannot open the Wayland display \"wayland-1\" (WAYLAND_DISPLAY)"},
        {setting("", "", "wayland-1", false),
         "flipbook: cannot open the Wayland display \"wayland-1\" (WAYLAND_DISPLAY): Qt's Wayland "
         "support, Debian package qt6-wayland, is not installed"},
        {setting("", ":7", "wayland-1"),
         "flipbook: can open neither the Wayland display \"wayland-1\" (WAYLAND_DISPLAY) nor the "
         "X display \":7\" (DISPLAY)"},
        {setting("wayland;xcb", ":7", ""), "flipbook: cannot open the X display \":7\" (DISPLAY)"},
    };
    for (const MessageCase& one : cases) {
        EXPECT_EQ(noDisplayMessage(one.setting), one.message);
    }
}

} // namespace
} // namespace flipbook
