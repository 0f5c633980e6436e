#pragma once

#include "ui/FramePictureSource.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

namespace flipbook::testing {

// Frame reads that a test holds up: each read is numbered from 1 in the order
// the window asks for it; one the test holds waits on the worker's thread
// until the test lets it go, so the window can be driven while a tick waits
// for its frame, with no timing at all. The reads themselves go to the disk.
class HeldReads {
public:
    // Holds read number `read` until release(read); a failure given makes it
    // fail with that reason once released.
    void hold(int read, QString failure = {})
    {
        const std::lock_guard lock(m_mutex);
        m_held[read] = std::move(failure);
    }
    bool isHeld(int read) const
    {
        const std::lock_guard lock(m_mutex);
        return m_held.contains(read);
    }
    void release(int read)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_released.insert(read);
        }
        m_change.notify_all();
    }
    void releaseAll()
    {
        {
            const std::lock_guard lock(m_mutex);
            for (const auto& [read, failure] : m_held) {
                m_released.insert(read);
            }
        }
        m_change.notify_all();
    }

    // Runs on the window's thread, among its events, as soon as a read begins.
    std::function<void(int read)> whenBegun;

    int begun() const
    {
        const std::lock_guard lock(m_mutex);
        return m_begun;
    }

    // Waits until `count` reads have ended on their workers, whose replies
    // are then posted if they are to be.
    bool awaitEnded(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_change.wait_for(lock, std::chrono::seconds(10),
                                 [this, count] { return m_ended >= count; });
    }

    // How many sources were ever made: one for each worker thread.
    int sourcesMade() const
    {
        const std::lock_guard lock(m_mutex);
        return m_sourcesMade;
    }

    // Waits until at most `left` sources are alive: the threads of the
    // others are then done with their last reply. The bound only keeps a
    // broken window from hanging the suite.
    bool awaitSources(int left)
    {
        std::unique_lock lock(m_mutex);
        return m_change.wait_for(lock, std::chrono::seconds(10),
                                 [this, left] { return m_sources <= left; });
    }

private:
    friend class HeldPictureSource;

    int begin()
    {
        const std::lock_guard lock(m_mutex);
        return ++m_begun;
    }
    // The reason to fail with, or nothing for a plain read.
    std::optional<QString> await(int read)
    {
        std::unique_lock lock(m_mutex);
        const auto held = m_held.find(read);
        if (held == m_held.end()) {
            return std::nullopt;
        }
        // A window that waits for this read on its own thread never lets the
        // test release it; the bound turns that into a failed read.
        const bool released = m_change.wait_for(lock, std::chrono::seconds(10),
                                                [&] { return m_released.count(read) > 0; });
        if (!released) {
            return QStringLiteral("the test never released this read");
        }
        return held->second.isEmpty() ? std::nullopt : std::optional(held->second);
    }
    void ended()
    {
        {
            const std::lock_guard lock(m_mutex);
            ++m_ended;
        }
        m_change.notify_all();
    }
    void sourceMade()
    {
        const std::lock_guard lock(m_mutex);
        ++m_sources;
        ++m_sourcesMade;
    }
    void sourceGone()
    {
        {
            const std::lock_guard lock(m_mutex);
            --m_sources;
        }
        m_change.notify_all();
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_change;
    std::map<int, QString> m_held;
    std::set<int> m_released;
    int m_begun = 0;
    int m_sources = 0;
    int m_sourcesMade = 0;
    int m_ended = 0;
};

class HeldPictureSource final : public FramePictureSource {
public:
    explicit HeldPictureSource(std::shared_ptr<HeldReads> reads)
        : m_reads(std::move(reads)), m_disk(diskPictureSource())
    {
        m_reads->sourceMade();
    }
    ~HeldPictureSource() override { m_reads->sourceGone(); }
    HeldPictureSource(const HeldPictureSource&) = delete;
    HeldPictureSource& operator=(const HeldPictureSource&) = delete;

    // The sources for a window whose reads go through reads.
    static FramePictureSources over(const std::shared_ptr<HeldReads>& reads)
    {
        return [reads] { return std::make_unique<HeldPictureSource>(reads); };
    }

    PictureLoad read(const QString& path, const std::optional<QRect>& view,
                     std::stop_token stop) override
    {
        const int read = m_reads->begin();
        // Told before it may block: the test acts while the window waits.
        announce(read);
        const auto failure = m_reads->await(read);
        PictureLoad load =
            failure ? PictureLoad{{}, *failure} : m_disk->read(path, view, std::move(stop));
        m_reads->ended();
        return load;
    }
    PictureLoad decodeMore(const QByteArray& bytes, const QRect& view,
                           std::stop_token stop) override
    {
        return m_disk->decodeMore(bytes, view, std::move(stop));
    }
    void recycle(PictureLoad shown) override { m_disk->recycle(std::move(shown)); }

private:
    // Qt's event queue hands the call to the window's thread under locks of
    // its own, which ThreadSanitizer cannot see into. Posting under this lock,
    // and taking it on arrival before the call reads anything it carries,
    // makes the same hand-over one that it can see.
    static std::mutex& handOver()
    {
        static std::mutex lock;
        return lock;
    }

    void announce(int read)
    {
        const std::lock_guard posting(handOver());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [reads = m_reads, read] {
                {
                    const std::lock_guard arrived(handOver());
                }
                if (reads->whenBegun) {
                    reads->whenBegun(read);
                }
            },
            Qt::QueuedConnection);
    }

    std::shared_ptr<HeldReads> m_reads;
    std::unique_ptr<FramePictureSource> m_disk;
};

} // namespace flipbook::testing
