#include "ui/LabelFonts.h"

#include <QFont>
#include <QFontDatabase>
#include <QLabel>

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

} // namespace flipbook
