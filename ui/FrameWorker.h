#pragma once

#include "picture/PictureLoad.h"
#include "ui/FramePictureSource.h"

#include <functional>
#include <memory>
#include <stop_token>

class QObject;

namespace flipbook {

// One thread that does a window's slow picture work, one task at a time in
// the order given, and hands each result back to the window's thread as a
// queued call. The window's thread never waits for it: letting go of a
// worker stops it at its next chance, drops what it had not begun, and never
// joins the thread, which may be held in the kernel by a slow or stalled
// filesystem for as long as that wants. Such a thread ends on its own later,
// with the source it alone uses; nothing of the window's is left for it.
class FrameWorker {
public:
    using Task = std::function<PictureLoad(FramePictureSource&, std::stop_token)>;
    // Runs on the thread of replyTo, and only while this worker is held.
    using Reply = std::function<void(PictureLoad)>;

    // replyTo lives in the window's thread and must outlive this worker.
    FrameWorker(std::unique_ptr<FramePictureSource> source, QObject& replyTo);
    ~FrameWorker();
    FrameWorker(const FrameWorker&) = delete;
    FrameWorker& operator=(const FrameWorker&) = delete;

    void submit(Task task, Reply reply);

private:
    struct Shared;
    static void serve(const std::shared_ptr<Shared>& shared);

    std::shared_ptr<Shared> m_shared;
};

} // namespace flipbook
