#pragma once

#include "picture/PictureLoad.h"
#include "ui/FramePictureSource.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>

namespace flipbook {

// The few threads that do a window's slow picture work, and hand each result
// back to the window's thread as a queued call. The window's thread never
// waits for them: a task given up is asked to stop at its next chance and its
// result is dropped, and a thread that a slow or stalled filesystem holds in
// the kernel is never joined; another takes the next task meanwhile.
//
// At most kMaxThreads threads are ever made, so threads and open files stay
// bounded however often a stalled read is given up: when every one of them
// is held, new work waits its turn in the queue, and starts the moment the
// filesystem lets one go.
class FrameWorkers {
public:
    using Task = std::function<PictureLoad(FramePictureSource&, std::stop_token)>;
    // Runs on the window's thread, and only while the task is wanted and
    // these workers are held.
    using Reply = std::function<void(PictureLoad)>;
    using Ticket = std::uint64_t;

    // Four: a frame and a part coming into view can be worked on side by
    // side, with room left for a couple of reads that a filesystem holds.
    static constexpr int kMaxThreads = 4;

    // Made on the window's thread, whose event loop the replies come through.
    // Each thread reads through a source of its own, made by sources.
    explicit FrameWorkers(FramePictureSources sources);
    // Drops every reply, ends the idle threads and leaves busy ones to end
    // on their own.
    ~FrameWorkers();
    FrameWorkers(const FrameWorkers&) = delete;
    FrameWorkers& operator=(const FrameWorkers&) = delete;

    Ticket submit(Task task, Reply reply);
    // The task is no longer wanted: it never begins if it has not, it is asked
    // to stop if it has, and its reply never comes.
    void cancel(Ticket ticket);

    // Waits up to `patience` for the threads that workers already gone left
    // still at work, which only a filesystem holding them can keep; true when
    // none is left.
    static bool awaitThreadsLeftBehind(std::chrono::milliseconds patience);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace flipbook
