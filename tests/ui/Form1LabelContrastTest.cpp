#include "support/FakeRuntimeServices.h"
#include "support/RecordingReport.h"
#include "support/WindowProbe.h"
#include "ui/Form1.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPalette>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace flipbook {
namespace {

using testing::child;

// A colour's relative luminance as the accessibility guidelines define it:
// each sRGB channel made linear, then weighted by how bright the eye finds it.
double relativeLuminance(const QColor& colour)
{
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.red()) + 0.7152 * linear(colour.green()) +
           0.0722 * linear(colour.blue());
}

// From 1 (the same) to 21 (black on white); text needs 4.5 to be read easily.
double contrast(const QColor& a, const QColor& b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

constexpr double kReadableContrast = 4.5;

// The highest contrast any painted pixel inside the label has against the
// label's background: the core of its letters, as the user sees them.
double paintedTextContrast(QLabel& label, QPoint backgroundSample)
{
    const QImage painted = label.grab().toImage();
    const QColor background = painted.pixelColor(backgroundSample);
    double best = 1.0;
    const QRect inside = label.contentsRect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            best = std::max(best, contrast(painted.pixelColor(x, y), background));
        }
    }
    return best;
}

struct Scheme {
    const char* name;
    QColor window;
    QColor text;
};

// Desktop colour schemes as they reach the program: a dark one gives light
// text, which fell on the labels' fixed light backgrounds at 1.1:1.
const Scheme kSchemes[] = {
    {"dark", QColor(53, 53, 53), QColor(240, 240, 240)},
    {"light", QColor(239, 239, 239), QColor(0, 0, 0)},
    {"high contrast, white on black", QColor(0, 0, 0), QColor(255, 255, 255)},
    {"high contrast, yellow on black", QColor(0, 0, 0), QColor(255, 255, 0)},
};

QPalette schemePalette(const Scheme& scheme)
{
    QPalette palette(scheme.text, scheme.window);
    palette.setColor(QPalette::WindowText, scheme.text);
    palette.setColor(QPalette::Text, scheme.text);
    palette.setColor(QPalette::ButtonText, scheme.text);
    return palette;
}

// Puts the application's palette back however the test ends, so the other
// tests see the platform's own.
class ApplicationPaletteGuard {
public:
    explicit ApplicationPaletteGuard(const QPalette& palette) : m_saved(QApplication::palette())
    {
        QApplication::setPalette(palette);
    }
    ~ApplicationPaletteGuard() { QApplication::setPalette(m_saved); }
    ApplicationPaletteGuard(const ApplicationPaletteGuard&) = delete;
    ApplicationPaletteGuard& operator=(const ApplicationPaletteGuard&) = delete;

private:
    QPalette m_saved;
};

// The labels fix their backgrounds, so a theme's text colour must not reach
// them: under every scheme each label's text reads against its own background,
// both as its palette says and as it is painted.
TEST(Form1LabelContrastTest, EveryLabelIsReadableUnderEveryColourScheme)
{
    struct Label {
        const char* name;
        QPoint backgroundSample; // away from text and border
    };
    const Label labels[] = {{"Label1", {90, 20}}, {"Label2", {60, 3}}, {"Label3", {52, 20}}};

    for (const Scheme& scheme : kSchemes) {
        SCOPED_TRACE(scheme.name);
        const ApplicationPaletteGuard guard(schemePalette(scheme));
        testing::FakeRuntimeServices services;
        testing::RecordingReport report;
        Form1 window{services, &report};
        for (const Label& l : labels) {
            SCOPED_TRACE(l.name);
            auto& label = child<QLabel>(window, l.name);
            const QPalette& palette = label.palette();
            EXPECT_GE(contrast(palette.color(label.foregroundRole()),
                               palette.color(label.backgroundRole())),
                      kReadableContrast);
            EXPECT_GE(paintedTextContrast(label, l.backgroundSample), kReadableContrast);
        }
    }
}

// The measure itself, on pairs whose ratios are known.
TEST(Form1LabelContrastTest, ContrastMatchesKnownRatios)
{
    struct Pair {
        QColor a, b;
        double ratio;
    };
    const Pair pairs[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::white, 1.0},
        {QColor(118, 118, 118), Qt::white, 4.54},
        {QColor(240, 240, 240), Qt::white, 1.14},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.a.name().toStdString() + " on " + p.b.name().toStdString());
        EXPECT_NEAR(contrast(p.a, p.b), p.ratio, 0.01);
        EXPECT_NEAR(contrast(p.b, p.a), p.ratio, 0.01);
    }
}

} // namespace
} // namespace flipbook
