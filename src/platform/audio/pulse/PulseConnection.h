#pragma once

#include <QString>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class AudioDeviceListener;
class QObject;
struct pa_context;
struct pa_cvolume;
struct pa_defer_event;
struct pa_operation;
struct pa_mainloop_api;
struct pa_threaded_mainloop;
struct pa_time_event;

/// A source as the server lists it.
struct PulseSource
{
    std::string name; // what streams and volume calls name it by
    QString description;
    bool microphone = false;
    int volume = 100; // percent of normal, averaged over its channels
    bool muted = false;
    int channels = 2;
};

/// What the server offers: its defaults, its sinks, and its sources in its order.
struct PulseServerState
{
    std::string defaultSink;
    std::string defaultSource;
    std::vector<std::string> sinks;
    std::vector<PulseSource> sources;

    /// Both defaults name a device that exists: the server can play and record.
    bool usable() const;
};

/// Lets go of a request whose answer is not awaited; a request the server refused is nothing.
void ForgetOperation(pa_operation* operation);
/// A device's volume in percent of normal, averaged over its channels.
int VolumePercent(const pa_cvolume& volume);
/// One channel's volume in percent of normal.
int VolumePercent(std::uint32_t volume);
/// The channel volume of `percent` percent of normal.
std::uint32_t VolumeOf(int percent);

/// The one connection to the sound server, on libpulse's threaded main loop: everything the
/// server says is handled on the loop's thread, with the loop's lock held. The connection reads
/// the server's defaults and sources and keeps them current. When it is lost (the server ends,
/// or a stream fails) it says so once, then connects anew every 2 s until the server offers a
/// sink and a source again, and says so; the main thread never waits for any of it.
class PulseConnection
{
public:
    /// The owner of the streams on this connection.
    class StreamOwner
    {
    public:
        virtual ~StreamOwner() = default;
        /// Loop thread, lock held (main thread: when connect() fails, or once the loop has ended
        /// as the connection goes): every stream on it must be let go at once.
        virtual void connectionDropped() = 0;
        /// Loop thread, lock held: the default sink or source may have changed; streams on the
        /// defaults follow them.
        virtual void defaultsChanged(const PulseServerState& state) = 0;
        /// Loop thread, lock held: the server's playback stream `index` changed (its sink, volume
        /// or mute), whoever's it is.
        virtual void sinkInputChanged(std::uint32_t index) = 0;
    };

    /// Who follows the devices' volume and mute on this connection.
    class DeviceWatcher
    {
    public:
        virtual ~DeviceWatcher() = default;
        /// Loop thread, lock held: a sink came, went, or changed its volume or mute.
        virtual void sinkChanged() = 0;
        /// Loop thread, lock held: the server's state was read anew, on connecting and after
        /// every change.
        virtual void serverStateRead() = 0;
        /// As StreamOwner::connectionDropped(): nothing asked of the server on it will be
        /// answered.
        virtual void connectionDropped() = 0;
        /// Main thread, before the connection closes: what must still reach the server is
        /// waited for here.
        virtual void closing() = 0;
    };

    /// Holds the loop's lock: while it is held no server event is handled.
    class Lock
    {
    public:
        explicit Lock(const PulseConnection& connection);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

    private:
        pa_threaded_mainloop* m_loop;
    };

    /// Main thread. Lost and restored are told to `events` on the main thread.
    PulseConnection(StreamOwner& owner, AudioDeviceListener& events);
    /// Main thread: the watcher's closing() is waited for, then the loop ends, so no handler
    /// runs while the connection goes.
    ~PulseConnection();
    PulseConnection(const PulseConnection&) = delete;
    PulseConnection& operator=(const PulseConnection&) = delete;

    /// Main thread: connects and reads the server's state, waiting at most `timeout`. False
    /// when no server answers in time, or it offers no sink or no source.
    bool connect(std::chrono::milliseconds timeout);

    /// Lock held: the context while the connection is up and ready, else nullptr.
    pa_context* context() const;
    /// Lock held.
    const PulseServerState& state() const { return m_state; }
    /// Lock held, loop thread: a stream on the connection failed; the connection is dropped
    /// (after this handler returns) and made anew.
    void fail();
    /// Lock held: the loop's event interface, for timers of the streams' own.
    pa_mainloop_api* api() const;

    /// Main thread, before connecting: `watcher` hears of the devices from now on, and must
    /// outlast the connection.
    void setDeviceWatcher(DeviceWatcher* watcher);
    /// Main thread, lock held: waits while `busy` holds, at most `timeout`; the loop's handlers
    /// signal() when there is news.
    void waitWhile(std::chrono::milliseconds timeout, const std::function<bool()>& busy);
    /// Loop thread, lock held: wakes a waitWhile() on the main thread to look again.
    void signal();
    /// Any thread, lock held: calls `run` on the main thread, unless the connection is gone by
    /// then.
    void toMainThread(std::function<void()> run);

    /// Between connecting attempts while the server is away.
    static constexpr std::chrono::seconds RetryInterval{2};

private:
    enum class Phase
    {
        Connecting,
        Up,
        Down
    };

    /// Loop thread, lock held (main thread: from connect()).
    void startContext();
    /// Loop thread, lock held.
    void contextStateChanged();
    /// Loop thread, lock held.
    void refresh();
    /// Loop thread, lock held.
    void serverStateRead(PulseServerState state);
    /// Loop thread, lock held (main thread: when connect() fails, or once the loop has ended).
    void drop();
    /// As drop().
    void scheduleRetry();

    StreamOwner& m_owner;
    AudioDeviceListener& m_events;
    DeviceWatcher* m_devices = nullptr;    // lock held
    std::unique_ptr<QObject> m_mainThread; // the receiver of the calls to the main thread
    pa_threaded_mainloop* m_loop;

    // Lock held.
    pa_context* m_context = nullptr;
    Phase m_phase = Phase::Down;
    bool m_everUp = false;
    bool m_lostTold = false;
    bool m_timedOut = false;
    PulseServerState m_state;
    std::optional<PulseServerState> m_reading; // while the server's state is being read
    bool m_readAgain = false;
    bool m_rereadUnusable = false; // an unusable reading while up is read once more
    pa_time_event* m_retry = nullptr;
    pa_defer_event* m_pendingFailure = nullptr;
};
