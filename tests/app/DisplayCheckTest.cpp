#include "app/DisplayCheck.h"

#include "support/QStringPrinting.h"

#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace flipbook {
namespace {

DisplaySetting session(QString platform, QString x11, QString wayland, QString type = {})
{
    DisplaySetting one;
    one.platform = std::move(platform);
    one.x11Display = std::move(x11);
    one.waylandDisplay = std::move(wayland);
    one.sessionType = std::move(type);
    return one;
}

struct ChoiceCase {
    DisplaySetting setting;
    QStringList platforms;
};

// Qt's own order: what the user asked for as given, else Wayland first where
// the session points at it, and X11 always.
TEST(DisplayCheckTest, PlatformsAreTriedInQtsOrder)
{
    const std::vector<ChoiceCase> cases = {
        {session("", "", ""), {"xcb"}},
        {session("", ":0", ""), {"xcb"}},
        {session("", ":0", "wayland-1"), {"wayland", "xcb"}},
        {session("", "", "", "wayland"), {"wayland", "xcb"}},
        {session("", ":0", "", "x11"), {"xcb"}},
        {session("wayland-egl;xcb:nograb", ":0", ""), {"wayland-egl", "xcb"}},
        {session("offscreen", "", "wayland-1"), {"offscreen"}},
    };
    for (const ChoiceCase& one : cases) {
        EXPECT_EQ(platformsQtTries(one.setting), one.platforms)
            << one.setting.platform.toStdString();
    }
}

struct ProblemCase {
    DisplaySetting setting;
    QStringList opening; // the platforms whose display answers
    QStringList asked;   // the platforms asked about, in order
    bool refused;        // whether the program stops before Qt starts
};

// Qt is let start as soon as one platform it would try can work, or is one
// the program cannot judge; it is stopped only when none of them can.
TEST(DisplayCheckTest, QtStartsUnlessNoDisplayItWouldTryAnswers)
{
    const std::vector<ProblemCase> cases = {
        {session("", "", ""), {}, {"xcb"}, true},
        {session("", ":7", "wayland-1"), {}, {"wayland", "xcb"}, true},
        {session("", ":7", "wayland-1"), {"wayland"}, {"wayland"}, false},
        {session("", ":7", "wayland-1"), {"xcb"}, {"wayland", "xcb"}, false},
        {session("eglfs", "", ""), {}, {}, false},
        {session("xcb;offscreen", "", ""), {}, {"xcb"}, false},
    };
    for (const ProblemCase& one : cases) {
        QStringList asked;
        const auto problem = displayProblem(one.setting, [&](const QString& platform) {
            asked << platform;
            return one.opening.contains(platform);
        });
        const std::string shown =
            one.setting.platform.toStdString() + " / " + one.opening.join(',').toStdString();
        EXPECT_EQ(asked, one.asked) << shown;
        EXPECT_EQ(problem.has_value(), one.refused) << shown;
        if (problem) {
            EXPECT_EQ(*problem, noDisplayMessage(one.setting)) << shown;
        }
    }
}

// A listening socket, as a compositor keeps one in the runtime folder.
class ListeningSocket {
public:
    explicit ListeningSocket(const QString& path) : m_fd(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray native = path.toLocal8Bit();
        std::memcpy(address.sun_path, native.constData(), static_cast<std::size_t>(native.size()));
        m_listening = ::bind(m_fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
                      ::listen(m_fd, 4) == 0;
    }
    ~ListeningSocket() { ::close(m_fd); }
    ListeningSocket(const ListeningSocket&) = delete;
    ListeningSocket& operator=(const ListeningSocket&) = delete;
    bool listening() const { return m_listening; }

private:
    int m_fd;
    bool m_listening = false;
};

// Found where the Wayland library looks: the name inside the runtime folder,
// "wayland-0" when none is set, or an absolute path; and never without Qt's
// Wayland support.
TEST(DisplayCheckTest, AWaylandDisplayIsLookedForWhereTheLibraryLooks)
{
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const ListeningSocket compositor(runtime.filePath("wayland-0"));
    ASSERT_TRUE(compositor.listening());

    DisplaySetting setting = session("wayland", "", "wayland-0");
    setting.runtimeFolder = runtime.path();
    EXPECT_TRUE(displayOpens("wayland", setting));
    setting.waylandDisplay.clear();
    EXPECT_TRUE(displayOpens("wayland", setting));
    setting.waylandDisplay = runtime.filePath("wayland-0");
    setting.runtimeFolder.clear();
    EXPECT_TRUE(displayOpens("wayland-egl", setting));

    setting.waylandSupportInstalled = false;
    EXPECT_FALSE(displayOpens("wayland", setting));
    setting.waylandSupportInstalled = true;
    setting.waylandDisplay = "wayland-0";
    EXPECT_FALSE(displayOpens("wayland", setting)) << "no runtime folder to look in";
    setting.runtimeFolder = runtime.path();
    setting.waylandDisplay = "wayland-9";
    EXPECT_FALSE(displayOpens("wayland", setting));
}

TEST(DisplayCheckTest, AnXDisplayThatIsNotThereDoesNotOpen)
{
    EXPECT_FALSE(displayOpens("xcb", session("xcb", ":99999", "")));
    EXPECT_FALSE(displayOpens("xcb", session("xcb", "", "")));
}

// Below 16 bits a pixel Qt paints the window black; the user is told why.
TEST(DisplayCheckTest, AScreenOfFewerThanSixteenBitsIsRefused)
{
    EXPECT_EQ(shallowScreenProblem(8),
              "flipbook: the screen has 8 bits per pixel, too few to show the window's pictures; "
              "it needs at least 16");
    EXPECT_TRUE(shallowScreenProblem(15).has_value());
    EXPECT_FALSE(shallowScreenProblem(16).has_value());
    EXPECT_FALSE(shallowScreenProblem(24).has_value());
}

} // namespace
} // namespace flipbook
