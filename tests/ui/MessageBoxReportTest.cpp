#include "ui/MessageBoxReport.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <gtest/gtest.h>

namespace flipbook {
namespace {

class MessageBoxReportTest : public ::testing::Test {
protected:
    MessageBoxReportTest() { owner.show(); }
    ~MessageBoxReportTest() override
    {
        if (QMessageBox* open = box()) {
            open->close();
        }
    }

    QMessageBox* box() { return owner.findChild<QMessageBox*>("FrameErrorReport"); }

    // The informative text's lines as the box's label lays them out at its width.
    QStringList shownLines()
    {
        auto* details = box()->findChild<QLabel*>("qt_msgbox_informativelabel");
        QTextDocument document;
        document.setDefaultFont(details->font());
        document.setDocumentMargin(0);
        document.setHtml(details->text());
        document.setTextWidth(details->contentsRect().width());
        // Lays the text out now; the blocks have no lines before.
        document.documentLayout()->documentSize();
        QStringList lines;
        for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
            const QTextLayout* layout = block.layout();
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                lines.append(block.text().mid(line.textStart(), line.textLength()));
            }
        }
        return lines;
    }

    QWidget owner;
    MessageBoxReport report{&owner};
};

// A frame path whose folder names hold spaces: a line may end only after a
// separator, never inside a folder's name, and the box is wide enough that
// nothing else breaks it.
TEST_F(MessageBoxReportTest, PathBreaksOnlyBetweenFolderNames)
{
    const QStringList folders = {
        "home", "pupils",
        "the frames of the flip book made by the spring class in their first year", "GCL"};
    const QString path = "/" + folders.join("/") + "/M132.jpg";
    report.report({"Frame 2 could not be shown.", "File", path, "File not found",
                   "Press Start to try again from frame 1."});
    ASSERT_NE(box(), nullptr);

    const QStringList lines = shownLines();
    ASSERT_GE(lines.size(), 3);
    // The path's lines, each split in two wherever a line ends inside it.
    QString shownPath;
    for (const QString& line : lines) {
        const QString text = line.trimmed();
        if (shownPath.isEmpty() && !text.startsWith("File: ")) {
            continue;
        }
        if (text.startsWith("Reason: ")) {
            break;
        }
        QString piece = shownPath.isEmpty() ? text.mid(6) : text;
        shownPath += piece.remove(QChar::LineSeparator);
        EXPECT_TRUE(shownPath.endsWith('/') || shownPath == path)
            << "a line ends inside a folder name: " << line.toStdString();
    }
    EXPECT_EQ(shownPath, path);
    EXPECT_TRUE(lines.contains("Reason: File not found"));
    EXPECT_TRUE(lines.contains("Press Start to try again from frame 1."));
}

} // namespace
} // namespace flipbook
