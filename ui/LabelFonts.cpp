#include "ui/LabelFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLabel>
#include <algorithm>
#include <cmath>

namespace flipbook {
namespace {

const QString kLabelFace = QStringLiteral("ＭＳ Ｐゴシック");

QFont labelFont(qreal pointSize, QFont::Weight weight)
{
    QFont font(kLabelFace);
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

// The stopwatch's widest text before 1000 s: its widest digit everywhere.
QString widestElapsedText(const QFontMetricsF& metrics)
{
    QChar widest = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest)) {
            widest = QChar(digit);
        }
    }
    return QString(3, widest) + u'.' + QString(2, widest);
}

} // namespace

void installLabelFontSubstitutes()
{
    if (!QFont::substitutes(kLabelFace).isEmpty()) {
        return;
    }
    const QString defaultSans = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    QFont::insertSubstitutions(kLabelFace, {QStringLiteral("IPAPGothic"),
                                            QStringLiteral("Noto Sans CJK JP"), defaultSans});
}

void applyLabelFonts(QLabel& frameNumber, QLabel& elapsedTime, QLabel& speedLegend)
{
    frameNumber.setFont(labelFont(12.0, QFont::Bold));
    elapsedTime.setFont(labelFont(14.25, QFont::Bold));
    speedLegend.setFont(labelFont(12.0, QFont::Normal));
}

// The stopwatch's box was drawn for a face with narrower digits. IPA P
// Gothic's are 0.63 em wide: at 19 pixels "125.50" takes 64.8, where the box
// has 61 between its border and the indent on either side, and from "100.00"
// on the last digit was cut. The face, its size and the box stay; the letters
// are narrowed just enough for the widest time to fit, and not at all in a
// face that already fits.
void narrowElapsedTimesToFit(QLabel& label)
{
    QFont font = label.font();
    const qreal room = label.contentsRect().width() - 2 * (label.margin() + label.indent());
    const auto needed = [&font] {
        const QFontMetricsF metrics(font);
        return metrics.horizontalAdvance(widestElapsedText(metrics));
    };
    const qreal full = needed();
    if (full <= room) {
        return;
    }
    // A stretch scales every advance by its percentage; the rounding of the
    // scaled glyphs may want one step more.
    int stretch = static_cast<int>(std::floor(100 * room / full));
    font.setStretch(std::max(stretch, 1));
    while (needed() > room && stretch > 1) {
        font.setStretch(--stretch);
    }
    label.setFont(font);
}

} // namespace flipbook
