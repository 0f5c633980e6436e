#pragma once

#include "core/FramePlayer.h"
#include "ui/FramePictureSource.h"

#include <QWidget>
#include <memory>

class QTimer;

namespace Ui {
class Form1;
}

namespace flipbook {

class ErrorReport;
class RuntimeServices;
class WidgetFrameView;

// The program's one window. Each handled event is one call into the frame
// player, which decides what the event means while a frame is on its way;
// the window shows what the player hands its view, and a bad frame file
// halts the loop with a report instead of ending the program.
class Form1 : public QWidget {
    Q_OBJECT

public:
    // Reports go to a message box on this window, and frames come from the
    // disk, unless a test gives its own.
    explicit Form1(const RuntimeServices& services, ErrorReport* report = nullptr,
                   FramePictureSources pictures = {}, QWidget* parent = nullptr);
    // The services must outlive the window.
    Form1(const RuntimeServices&& services, ErrorReport* report = nullptr,
          FramePictureSources pictures = {}, QWidget* parent = nullptr) = delete;
    ~Form1() override;

protected:
    // Closing the window ends the program the way End does, with no tick after
    // it and nothing waited for.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Command1_Click();
    void Command2_Click();
    void HScroll1_Change();
    void Timer1_Timer();

    // Stops everything and leaves the event loop; a read under way is left to itself.
    void endProgram();

    std::unique_ptr<Ui::Form1> ui;
    QTimer* Timer1;
    // The message box report, made only when the caller brought none.
    std::unique_ptr<ErrorReport> m_ownReport;
    ErrorReport& m_report;
    std::unique_ptr<WidgetFrameView> m_view;
    FramePlayer m_player;
};

} // namespace flipbook
