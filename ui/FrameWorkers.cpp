#include "ui/FrameWorkers.h"

#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <list>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

namespace flipbook {
namespace {

// Threads of workers that have been let go, still inside a task.
// An atomic has nothing to destroy, so a thread still finishing while the
// process runs its exit may count itself out safely.
constinit std::atomic<int> g_leftBehind{0};

// Qt's event queue hands a reply over under locks of its own, which a thread
// checker cannot see into. Posting under this one, and taking it on arrival
// before the reply reads anything it carries, makes the hand-over one it can
// see. It has to be found without the reply, so it is one for all.
std::mutex g_handOver;

} // namespace

struct FrameWorkers::Shared {
    struct Job {
        Ticket ticket;
        Task task;
        Reply reply;
        std::stop_source stop;
        bool wanted = true;
    };
    struct Thread {
        std::thread thread;
        bool busy = false;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::shared_ptr<Job>> queue;
    std::list<std::shared_ptr<Job>> running;
    std::list<Thread> threads;
    int idle = 0;
    Ticket lastTicket = 0;
    // The replies' target, on the window's thread; null once the workers are
    // let go. Replies are posted with the lock held, so it cannot be deleted
    // between the check and the post, and its deletion drops every reply
    // posted to it and not yet delivered.
    std::unique_ptr<QObject> replyTo = std::make_unique<QObject>();
    FramePictureSources sources;

    // Serves tasks until the workers are let go; true when that came in the
    // middle of a task, and the thread was counted as left behind.
    bool serve(Thread& self);
};

FrameWorkers::FrameWorkers(FramePictureSources sources) : m_shared(std::make_shared<Shared>())
{
    m_shared->sources = sources ? std::move(sources) : FramePictureSources(diskPictureSource);
}

FrameWorkers::~FrameWorkers()
{
    std::list<Shared::Thread> threads;
    std::unique_ptr<QObject> replyTo;
    {
        const std::lock_guard lock(m_shared->mutex);
        replyTo = std::move(m_shared->replyTo);
        m_shared->queue.clear();
        for (const auto& job : m_shared->running) {
            job->wanted = false;
            job->stop.request_stop();
        }
        threads = std::move(m_shared->threads);
        for (auto& thread : threads) {
            if (thread.busy) {
                // Possibly held in the kernel: it is counted, and ends on its
                // own, holding nothing but the shared state.
                thread.thread.detach();
                g_leftBehind.fetch_add(1, std::memory_order_relaxed);
            }
        }
    }
    m_shared->wake.notify_all();
    // An idle thread leaves at once; joined, it leaves nothing running.
    for (auto& thread : threads) {
        if (thread.thread.joinable()) {
            thread.thread.join();
        }
    }
}

FrameWorkers::Ticket FrameWorkers::submit(Task task, Reply reply)
{
    Ticket ticket = 0;
    {
        const std::lock_guard lock(m_shared->mutex);
        ticket = ++m_shared->lastTicket;
        auto job = std::make_shared<Shared::Job>();
        job->ticket = ticket;
        job->task = std::move(task);
        job->reply = std::move(reply);
        m_shared->queue.push_back(std::move(job));
        const auto waiting = static_cast<int>(m_shared->queue.size());
        if (m_shared->idle < waiting && static_cast<int>(m_shared->threads.size()) < kMaxThreads) {
            Shared::Thread& thread = m_shared->threads.emplace_back();
            // The thread keeps the shared state alive, so it can outlive the
            // workers; it finds its own record by address, which a list keeps.
            try {
                thread.thread = std::thread([shared = m_shared, &thread]() mutable {
                    const bool leftBehind = shared->serve(thread);
                    // The thread's last act: nothing of it is left after.
                    shared.reset();
                    if (leftBehind) {
                        g_leftBehind.fetch_sub(1, std::memory_order_release);
                    }
                });
                ++m_shared->idle;
            } catch (const std::system_error&) {
                // The system has no thread to spare: the task waits for one
                // of those there are.
                m_shared->threads.pop_back();
            }
        }
    }
    m_shared->wake.notify_one();
    return ticket;
}

void FrameWorkers::cancel(Ticket ticket)
{
    const std::lock_guard lock(m_shared->mutex);
    std::erase_if(m_shared->queue, [ticket](const auto& job) { return job->ticket == ticket; });
    for (const auto& job : m_shared->running) {
        if (job->ticket == ticket) {
            job->wanted = false;
            job->stop.request_stop();
        }
    }
}

bool FrameWorkers::awaitThreadsLeftBehind(std::chrono::milliseconds patience)
{
    // Only the way out asks, once; a short sleep between looks costs nothing.
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (g_leftBehind.load(std::memory_order_acquire) != 0) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

bool FrameWorkers::Shared::serve(Thread& self)
{
    std::unique_lock lock(mutex);
    // The source is this thread's alone, so it needs no locking.
    std::unique_ptr<FramePictureSource> source = sources();
    // Let go in the middle of a task, this thread was detached and counted,
    // and its record is gone with the workers: it may not touch it again.
    bool leftBehind = false;
    for (;;) {
        wake.wait(lock, [&] { return !queue.empty() || !replyTo; });
        if (!replyTo) {
            break;
        }
        std::shared_ptr<Job> job = std::move(queue.front());
        queue.pop_front();
        running.push_back(job);
        --idle;
        self.busy = true;
        lock.unlock();

        PictureLoad load = job->task(*source, job->stop.get_token());

        lock.lock();
        running.remove(job);
        if (!replyTo) {
            leftBehind = true;
            break;
        }
        self.busy = false;
        ++idle;
        if (job->wanted && job->reply) {
            const std::lock_guard posting(g_handOver);
            QMetaObject::invokeMethod(
                replyTo.get(),
                [job, load = std::move(load)]() mutable {
                    {
                        const std::lock_guard arrived(g_handOver);
                    }
                    // Given up after it was posted: the window's thread
                    // cancels and delivers, so this check cannot race.
                    if (job->wanted) {
                        job->reply(std::move(load));
                    }
                },
                Qt::QueuedConnection);
        }
    }
    lock.unlock();
    // Whatever the source holds goes before the thread says it is done.
    source.reset();
    return leftBehind;
}

} // namespace flipbook
