#pragma once

#include "core/FramePlayer.h"
#include "ui/FramePictureSource.h"

#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

class QTimer;

namespace Ui {
class Form1;
}

namespace flipbook {

class ErrorReport;
class RuntimeServices;
class WidgetFrameView;

// The program's one window. Each handled event is one call into the frame
// player; what the window adds is catching the player's errors, so that a bad
// frame file halts the loop with a report instead of ending the program, and
// keeping the player's operations apart while a tick waits for its frame
// from the worker (the window answers meanwhile).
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
    // The tick that follows at once a tick which overran its period.
    void overdueTick();

    // Stops everything and leaves the event loop; a read under way is left to itself.
    void endProgram();
    // Runs a tick, alone or in Start, then what was held for its end; overran
    // tells whether the timer fell due while it ran.
    template <typename Operation, typename Overran = bool (*)()>
    void runTick(
        Operation operation, Overran overran = [] { return false; });
    // Runs one player operation; any error it throws stops the timer first, so
    // no tick runs behind the report, and then reports once.
    template <typename Operation> void haltOnError(Operation operation);

    std::unique_ptr<Ui::Form1> ui;
    QTimer* Timer1;
    std::unique_ptr<WidgetFrameView> m_view;
    FramePlayer m_player;
    // The message box report, made only when the caller brought none.
    std::unique_ptr<ErrorReport> m_ownReport;
    ErrorReport& m_report;
    // A speed change that came while a tick waited for its frame, and a Start
    // that gave the frame up: both run once that tick is over.
    std::optional<std::int16_t> m_speedAfterTick;
    bool m_startAfterTick = false;
    // The frame timer fell due while a tick waited for its frame.
    bool m_timerFellDue = false;
    // A tick is to follow at once; Start cancels it.
    bool m_overdueTick = false;
    bool m_ending = false;
};

} // namespace flipbook
