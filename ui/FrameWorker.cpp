#include "ui/FrameWorker.h"

#include <QMetaObject>
#include <QObject>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace flipbook {

struct FrameWorker::Shared {
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::pair<Task, Reply>> tasks;
    // Null once the window has let go. Replies are posted with the lock held,
    // so the object cannot be destroyed between the check and the post.
    QObject* replyTo;
    std::stop_source stop;
    // The thread's alone.
    std::unique_ptr<FramePictureSource> source;
};

FrameWorker::FrameWorker(std::unique_ptr<FramePictureSource> source, QObject& replyTo)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->replyTo = &replyTo;
    m_shared->source = std::move(source);
    // The thread holds the shared state itself, so that it can outlive this
    // object; it is detached at once because it is never to be joined.
    std::thread([shared = m_shared] { serve(shared); }).detach();
}

FrameWorker::~FrameWorker()
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->replyTo = nullptr;
        m_shared->tasks.clear();
    }
    m_shared->stop.request_stop();
    m_shared->wake.notify_all();
}

void FrameWorker::submit(Task task, Reply reply)
{
    {
        const std::lock_guard lock(m_shared->mutex);
        m_shared->tasks.emplace_back(std::move(task), std::move(reply));
    }
    m_shared->wake.notify_all();
}

void FrameWorker::serve(const std::shared_ptr<Shared>& shared)
{
    for (;;) {
        std::unique_lock lock(shared->mutex);
        shared->wake.wait(lock, [&] { return !shared->tasks.empty() || !shared->replyTo; });
        if (!shared->replyTo) {
            return;
        }
        auto [task, reply] = std::move(shared->tasks.front());
        shared->tasks.pop_front();
        lock.unlock();

        PictureLoad load = task(*shared->source, shared->stop.get_token());

        lock.lock();
        if (shared->replyTo && reply) {
            QMetaObject::invokeMethod(
                shared->replyTo,
                [reply = std::move(reply), load = std::move(load)]() mutable {
                    reply(std::move(load));
                },
                Qt::QueuedConnection);
        }
    }
}

} // namespace flipbook
