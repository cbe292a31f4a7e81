/*
 * Keeps one libpulse context on a threaded main loop, reads the server's defaults, sinks and
 * sources into a PulseServerState, and keeps that reading current through a subscription.
 * connect() starts a context from the main thread and waits under the loop's lock until the first
 * usable reading sets the phase to Up, or until the timeout. On the loop thread, server events
 * call refresh(), and a failure is deferred through fail() to drop(). drop() tears the context
 * down, tells the owner and the watcher, reports a loss once to the main thread and arms a retry
 * timer. The first usable reading after a retry reports the restoration, and all of this state is
 * touched only with the lock held or after the loop has stopped.
 */
#include "PulseConnection.h"

#include "audio/AudioBackend.h"
#include "core/Product.h"
#include "platform/audio/MicrophoneSources.h"

#include <QObject>
#include <algorithm>
#include <pulse/pulseaudio.h>
#include <utility>

namespace {
/// Calls back once, `after` from now, on the loop's thread.
pa_time_event* timeEventIn(pa_mainloop_api* api, std::chrono::microseconds after,
                           pa_time_event_cb_t callback, void* userdata)
{
    // A libpulse time event takes an absolute wall-clock time, so the delay is added to the
    // current time of day.
    timeval when{};
    pa_gettimeofday(&when);
    pa_timeval_add(&when, pa_usec_t(after.count()));
    return api->time_new(api, &when, callback, userdata);
}

// SourceTraits gathers what IsMicrophoneSource judges by: the name, the description, the form
// factor, the active port's type, and whether the source monitors a sink.
PulseSource sourceFrom(const pa_source_info& info)
{
    const char* formFactor = pa_proplist_gets(info.proplist, PA_PROP_DEVICE_FORM_FACTOR);
    SourceTraits traits;
    traits.name = QString::fromUtf8(info.name);
    // A source without a description is labelled by its name.
    traits.description = QString::fromUtf8(info.description ? info.description : info.name);
    traits.formFactor = QString::fromUtf8(formFactor ? formFactor : "");
    if (info.active_port)
        traits.activePortType = info.active_port->type;
    // A valid monitor_of_sink index means the source carries a sink's output rather than an input
    // device.
    traits.monitor = info.monitor_of_sink != PA_INVALID_INDEX;
    return PulseSource{info.name,
                       traits.description,
                       IsMicrophoneSource(traits),
                       VolumePercent(info.volume),
                       info.mute != 0,
                       info.channel_map.channels};
}
} // namespace

PulseConnection::Lock::Lock(const PulseConnection& connection) : m_loop(connection.m_loop)
{
    pa_threaded_mainloop_lock(m_loop);
}

PulseConnection::Lock::~Lock()
{
    pa_threaded_mainloop_unlock(m_loop);
}

PulseConnection::PulseConnection(StreamOwner& owner, AudioDeviceListener& events)
    : m_owner(owner), m_events(events), m_mainThread(std::make_unique<QObject>()),
      m_loop(pa_threaded_mainloop_new())
{
    pa_threaded_mainloop_set_name(m_loop, "ostrel-pulse");
    pa_threaded_mainloop_start(m_loop);
}

// closing() runs while the loop still turns, so the watcher can still wait for replies. The loop
// is stopped only afterwards.
PulseConnection::~PulseConnection()
{
    if (m_devices)
        m_devices->closing();
    pa_threaded_mainloop_stop(m_loop);
    // The loop's thread has ended: nothing else touches the state now. Going away is not a loss.
    m_everUp = false;
    // Runs here on the main thread without the lock, so the owner and the watcher still let go of
    // their streams before the loop is freed.
    drop();
    // Timer and defer events belong to the loop's API and must be freed before the loop itself.
    if (m_retry)
        api()->time_free(m_retry);
    if (m_pendingFailure)
        api()->defer_free(m_pendingFailure);
    pa_threaded_mainloop_free(m_loop);
}

pa_mainloop_api* PulseConnection::api() const
{
    return pa_threaded_mainloop_get_api(m_loop);
}

void PulseConnection::setDeviceWatcher(DeviceWatcher* watcher)
{
    // The lock keeps a loop handler from reading m_devices while it changes.
    const Lock lock(*this);
    m_devices = watcher;
}

void PulseConnection::signal()
{
    // Wakes every pa_threaded_mainloop_wait() in progress; the 0 means the signalling side does
    // not wait for an accept.
    pa_threaded_mainloop_signal(m_loop, 0);
}

// For example, defaultSink "a" with sinks {"a","b"} and defaultSource "m" with no source named "m"
// gives false.
bool PulseServerState::usable() const
{
    const bool hasSink = std::find(sinks.begin(), sinks.end(), defaultSink) != sinks.end();
    const bool hasSource = std::any_of(sources.begin(), sources.end(), [&](const PulseSource& s) {
        return s.name == defaultSource;
    });
    return hasSink && hasSource;
}

// Drops only our reference to the operation; the request itself still runs.
void ForgetOperation(pa_operation* operation)
{
    if (operation)
        pa_operation_unref(operation);
}

int VolumePercent(const pa_cvolume& volume)
{
    return VolumePercent(pa_cvolume_avg(&volume));
}

int VolumePercent(std::uint32_t volume)
{
    // The product is widened to 64 bits so that volume*100 cannot overflow. Adding half of normal
    // rounds to the nearest percent: 40000 gives (4000000+32768)/65536 = 61.
    return int((std::uint64_t(volume) * 100 + PA_VOLUME_NORM / 2) / PA_VOLUME_NORM);
}

std::uint32_t VolumeOf(int percent)
{
    // Truncates toward zero and clamps at PA_VOLUME_MAX. For example, 61 gives 65536*61/100 =
    // 39976, which VolumePercent turns back into 61.
    return std::uint32_t(std::min<std::uint64_t>(PA_VOLUME_MAX, std::uint64_t(PA_VOLUME_NORM) *
                                                                    unsigned(percent) / 100));
}

pa_context* PulseConnection::context() const
{
    // A context that failed is no use even before its drop has run.
    return m_phase == Phase::Up && pa_context_get_state(m_context) == PA_CONTEXT_READY ? m_context
                                                                                       : nullptr;
}

// waitWhile() gives up the lock while it sleeps. The phase leaves Connecting through
// serverStateRead() (Up) or drop() (Down), or the wait ends at the timeout.
bool PulseConnection::connect(std::chrono::milliseconds timeout)
{
    const Lock lock(*this);
    if (m_phase == Phase::Up)
        return true;
    startContext();
    waitWhile(timeout, [this] { return m_phase == Phase::Connecting; });
    if (m_phase != Phase::Up) {
        // Before the first success m_everUp is false, so this drop reports no loss and arms no
        // retry.
        drop();
        return false;
    }
    // From now on every drop reports the loss and retries.
    m_everUp = true;
    return true;
}

void PulseConnection::startContext()
{
    m_context = pa_context_new(api(), Product::Name.toUtf8().constData());
    m_phase = Phase::Connecting;
    pa_context_set_state_callback(
        m_context,
        [](pa_context*, void* self) { static_cast<PulseConnection*>(self)->contextStateChanged(); },
        this);
    // A desktop without a running server gets the other engine; we never start one ourselves.
    if (pa_context_connect(m_context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        drop();
}

void PulseConnection::contextStateChanged()
{
    switch (pa_context_get_state(m_context)) {
    case PA_CONTEXT_READY:
        // The event's bits carry both a facility and a type: the masks split them.
        pa_context_set_subscribe_callback(
            m_context,
            [](pa_context*, pa_subscription_event_type_t event, std::uint32_t index, void* self) {
                auto* connection = static_cast<PulseConnection*>(self);
                switch (event & PA_SUBSCRIPTION_EVENT_FACILITY_MASK) {
                case PA_SUBSCRIPTION_EVENT_SINK:
                    // A sink that comes or goes changes the list the streams open from.
                    if ((event & PA_SUBSCRIPTION_EVENT_TYPE_MASK) != PA_SUBSCRIPTION_EVENT_CHANGE)
                        connection->refresh();
                    // The watcher hears of every sink event, including mere volume or mute changes
                    // that need no new reading.
                    if (connection->m_devices)
                        connection->m_devices->sinkChanged();
                    break;
                case PA_SUBSCRIPTION_EVENT_SINK_INPUT:
                    // Streams come and go all the time; no need to read the server anew.
                    connection->m_owner.sinkInputChanged(index);
                    break;
                default:
                    // The other subscribed facilities are the server and the sources, whose
                    // defaults, volumes and mutes all live in the reading.
                    connection->refresh();
                    break;
                }
            },
            this);
        // No reply is awaited; events start arriving through the callback above.
        ForgetOperation(pa_context_subscribe(
            m_context,
            pa_subscription_mask_t(PA_SUBSCRIPTION_MASK_SERVER | PA_SUBSCRIPTION_MASK_SINK |
                                   PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SINK_INPUT),
            nullptr, nullptr));
        // The first reading; if it is usable, serverStateRead() brings the phase to Up.
        refresh();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED:
        // fail() defers the drop, so the context is not torn down inside its own state callback.
        fail();
        break;
    default:
        break;
    }
}

void PulseConnection::refresh()
{
    // One reading at a time; news during one asks for another after it.
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    // A non-empty m_reading marks a reading in progress.
    m_reading = PulseServerState{};
    // The replies come in the order asked: the defaults, the sinks, the sources. A dropped
    // connection cancels them, and drop() forgets the reading.
    ForgetOperation(pa_context_get_server_info(
        m_context,
        [](pa_context*, const pa_server_info* info, void* self) {
            auto* connection = static_cast<PulseConnection*>(self);
            // A reading abandoned meanwhile ignores its late replies.
            if (!connection->m_reading)
                return;
            // Without server info the reading is abandoned; the source list's reply then finds
            // m_reading empty and returns.
            if (!info) {
                connection->m_reading.reset();
                connection->fail();
                return;
            }
            connection->m_reading->defaultSink =
                info->default_sink_name ? info->default_sink_name : "";
            connection->m_reading->defaultSource =
                info->default_source_name ? info->default_source_name : "";
        },
        this));
    ForgetOperation(pa_context_get_sink_info_list(
        m_context,
        [](pa_context*, const pa_sink_info* info, int eol, void* self) {
            auto* connection = static_cast<PulseConnection*>(self);
            // Only names are kept; the end of the sink list settles nothing, because the source
            // list's end completes the reading.
            if (connection->m_reading && info && eol == 0)
                connection->m_reading->sinks.emplace_back(info->name);
        },
        this));
    ForgetOperation(pa_context_get_source_info_list(
        m_context,
        [](pa_context*, const pa_source_info* info, int eol, void* self) {
            auto* connection = static_cast<PulseConnection*>(self);
            if (!connection->m_reading)
                return;
            if (info && eol == 0) {
                connection->m_reading->sources.push_back(sourceFrom(*info));
                return;
            }
            // The end of the list (eol > 0) or an error (eol < 0). The reading is taken out first,
            // so that refresh() below can start a fresh one.
            PulseServerState state = std::move(*connection->m_reading);
            connection->m_reading.reset();
            if (eol < 0) {
                connection->fail();
                return;
            }
            // News came in during this reading, so it may be stale: it is discarded and the server
            // read again.
            if (std::exchange(connection->m_readAgain, false)) {
                connection->refresh();
                return;
            }
            connection->serverStateRead(std::move(state));
        },
        this));
}

void PulseConnection::serverStateRead(PulseServerState state)
{
    // On two unusable readings in a row while Up, the second one fails. While Connecting, one
    // unusable reading fails at once, so connect() wakes with the phase Down.
    if (!state.usable()) {
        // While up, a device may have gone between two of the replies: one more reading tells.
        if (m_phase == Phase::Up && !std::exchange(m_rereadUnusable, true)) {
            refresh();
            return;
        }
        // A server without speakers or without a microphone is no use yet: wait for a better one.
        fail();
        return;
    }
    // Cleared so that a later unusable reading is again read once more.
    m_rereadUnusable = false;
    m_state = std::move(state);
    // Already up: the streams follow the defaults, and no phase change or wake-up is needed.
    if (m_phase == Phase::Up) {
        m_owner.defaultsChanged(m_state);
        if (m_devices)
            m_devices->serverStateRead();
        return;
    }
    // The first usable reading after connecting or a retry; signal() wakes connect().
    m_phase = Phase::Up;
    signal();
    if (m_devices)
        m_devices->serverStateRead();
    // Restoration is reported only when a loss was reported.
    if (std::exchange(m_lostTold, false))
        toMainThread([this] { m_events.audioDeviceRestored(); });
}

void PulseConnection::waitWhile(std::chrono::milliseconds timeout,
                                const std::function<bool()>& busy)
{
    // The deadline fires on the loop thread and signals, so the wait ends even when no news comes.
    m_timedOut = false;
    pa_time_event* deadline = timeEventIn(
        api(), timeout,
        [](pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
            auto* connection = static_cast<PulseConnection*>(self);
            connection->m_timedOut = true;
            connection->signal();
        },
        this);
    // Each wake-up may be for any news, so busy() is checked again. pa_threaded_mainloop_wait
    // releases the lock while sleeping and takes it back before returning.
    while (busy() && !m_timedOut)
        pa_threaded_mainloop_wait(m_loop);
    // Freed whether or not it fired.
    api()->time_free(deadline);
}

void PulseConnection::fail()
{
    // Failures in the same turn of the loop share one drop.
    if (m_pendingFailure)
        return;
    // Not from inside the failing stream's own handler: the streams go in a handler of their own.
    m_pendingFailure = api()->defer_new(
        api(),
        [](pa_mainloop_api* api, pa_defer_event* event, void* self) {
            auto* connection = static_cast<PulseConnection*>(self);
            // The event is freed inside its own callback and the pointer cleared, so a later
            // fail() can arm a new one.
            api->defer_free(event);
            connection->m_pendingFailure = nullptr;
            connection->drop();
        },
        this);
}

void PulseConnection::drop()
{
    m_reading.reset();
    m_readAgain = false;
    m_rereadUnusable = false;
    // The watcher and the owner let go of their streams before the context they belong to is
    // released.
    if (m_devices)
        m_devices->connectionDropped();
    m_owner.connectionDropped();
    if (m_context) {
        // Clearing the callbacks first keeps the disconnect's terminated state from coming back
        // into contextStateChanged() and fail().
        pa_context_set_state_callback(m_context, nullptr, nullptr);
        pa_context_set_subscribe_callback(m_context, nullptr, nullptr);
        pa_context_disconnect(m_context);
        pa_context_unref(m_context);
        m_context = nullptr;
    }
    const bool wasUp = m_phase == Phase::Up;
    m_phase = Phase::Down;
    // Wakes a connect() that is waiting.
    signal();
    if (!m_everUp)
        return;
    // Retries that fail were never Up, so one outage is reported once, and m_lostTold stays set
    // until serverStateRead() reports the restoration.
    if (wasUp && !m_lostTold) {
        m_lostTold = true;
        toMainThread([this] { m_events.audioDeviceLost(); });
    }
    // This is armed even after a failed retry, so the attempts keep coming every RetryInterval.
    scheduleRetry();
}

void PulseConnection::scheduleRetry()
{
    // Only one retry timer is pending at a time.
    if (m_retry)
        return;
    m_retry = timeEventIn(
        api(), RetryInterval,
        [](pa_mainloop_api* api, pa_time_event* event, const timeval*, void* self) {
            auto* connection = static_cast<PulseConnection*>(self);
            api->time_free(event);
            connection->m_retry = nullptr;
            // Its outcome arrives through contextStateChanged(); if it fails, drop() arms the next
            // retry.
            connection->startContext();
        },
        this);
}

void PulseConnection::toMainThread(std::function<void()> run)
{
    // Calls queued to an object that is destroyed meanwhile are dropped with it.
    QMetaObject::invokeMethod(m_mainThread.get(), std::move(run), Qt::QueuedConnection);
}
