/*
 * Implements the backend over one PulseConnection. The init calls take a snapshot of the server's
 * state under the connection's lock: the inputs map to the server's sources, each with an on/off
 * switch, and no playback stream is opened on the server until a sound plays. The current
 * recording and the mixer's streams share one handle space, so stop and isActive first check
 * whether a handle is the recording's. The connection calls back on its loop thread for a dropped
 * connection, changed defaults and changed streams, and on the main thread for a lost or restored
 * device, which goes on to the listener.
 */
#include "PulseBackend.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <pulse/pulseaudio.h>

namespace {
// Port types arrived with 14.0.
constexpr std::uint32_t RequiredPulseVersion = 0x0E0000;

// Packs the first three dot-separated numbers into one byte each, with a missing or non-numeric
// part taken as zero and each part clamped to 0..255: "14.2" gives 0x0E0200 and "15.0.1" gives
// 0x0F0001.
std::uint32_t versionWord(const char* text)
{
    const QStringList parts = QString::fromLatin1(text).split(QLatin1Char('.'));
    std::uint32_t word = 0;
    for (int i = 0; i < 3; ++i)
        word = (word << 8) |
               std::uint32_t(std::clamp(i < parts.size() ? parts[i].toInt() : 0, 0, 255));
    return word;
}
} // namespace

// The connection is built first and given this object as its stream owner and device listener. The
// members declared after it take references to it, and the alarm stream also takes one to
// m_volume, so *m_connection is valid here only because of that declaration order.
PulseBackend::PulseBackend()
    : m_connection(std::make_unique<PulseConnection>(static_cast<StreamOwner&>(*this),
                                                     static_cast<AudioDeviceListener&>(*this))),
      m_volume(*m_connection), m_alarmStream(*m_connection, m_volume),
      m_playback(*m_connection, m_streams, m_alarmStream), m_capture(*m_connection)
{
}

PulseBackend::~PulseBackend()
{
    // The connection goes first: it waits for the speakers' last setting, ends the loop's thread
    // and lets the streams go.
    m_connection.reset();
}

bool PulseBackend::connect(std::chrono::milliseconds timeout)
{
    return m_connection->connect(timeout);
}

bool PulseBackend::playbackOpen() const
{
    // The playback's state also changes on the loop thread, so reading it needs the lock.
    const PulseConnection::Lock lock(*m_connection);
    return m_playback.isOpen();
}

std::uint32_t PulseBackend::version()
{
    return versionWord(pa_get_library_version());
}

std::uint32_t PulseBackend::requiredVersion() const
{
    return RequiredPulseVersion;
}

bool PulseBackend::initRecording()
{
    // A repeated call keeps the existing inputs and switches and does not rebuild them from the
    // server.
    if (m_recordingStarted)
        return true;
    const PulseConnection::Lock lock(*m_connection);
    if (!m_connection->context())
        return m_error.fail(AudioError::DeviceFailed);
    // The inputs come from the connection's cached source list. Each input notes whether it was
    // the default at this moment, and defaultIndex stays -1 when no source has the default's name.
    const PulseServerState& server = m_connection->state();
    m_inputs.clear();
    int defaultIndex = -1;
    for (const PulseSource& source : server.sources) {
        if (source.name == server.defaultSource)
            defaultIndex = int(m_inputs.size());
        m_inputs.push_back({source, source.name == server.defaultSource});
    }
    if (m_inputs.empty())
        return m_error.fail(AudioError::NoDevice);
    m_switches.reset(int(m_inputs.size()), defaultIndex);
    m_recordingStarted = true;
    return true;
}

bool PulseBackend::initOutput(int sampleRate)
{
    // Starting output only checks that a default sink exists. The server stream itself is opened
    // later, by play.
    if (m_outputStarted)
        return true;
    const PulseConnection::Lock lock(*m_connection);
    if (!m_connection->context())
        return m_error.fail(AudioError::DeviceFailed);
    if (m_connection->state().defaultSink.empty())
        return m_error.fail(AudioError::NoDevice);
    // The mixer runs at the requested rate, and that rate is kept so that play can open the
    // playback stream at it.
    m_streams.reset(sampleRate);
    m_outputRate = sampleRate;
    m_outputStarted = true;
    return true;
}

void PulseBackend::freeRecording()
{
    {
        // The capture's callbacks run on the loop thread, so stopping it needs the lock. This path
        // runs even when recording was never initialised.
        const PulseConnection::Lock lock(*m_connection);
        m_capture.stop();
    }
    m_recordHandle = 0;
    m_inputs.clear();
    m_switches.reset(0, -1);
    m_recordingStarted = false;
}

void PulseBackend::freeOutput()
{
    if (!m_outputStarted)
        return;
    {
        // The stream goes first, so the engine is no longer mixed when it resets.
        const PulseConnection::Lock lock(*m_connection);
        m_playback.release();
        // Clearing the pause here means that output started again later does not begin paused.
        m_playback.setPaused(false);
    }
    // The mixer goes back to the default rate until the next initOutput.
    m_streams.reset(AudioBackend::SampleRate);
    m_outputStarted = false;
}

bool PulseBackend::pauseOutput()
{
    if (!m_outputStarted)
        return m_error.fail(AudioError::NotStarted);
    const PulseConnection::Lock lock(*m_connection);
    m_playback.setPaused(true);
    return true;
}

bool PulseBackend::resumeOutput()
{
    if (!m_outputStarted)
        return m_error.fail(AudioError::NotStarted);
    const PulseConnection::Lock lock(*m_connection);
    m_playback.setPaused(false);
    return true;
}

const PulseBackend::Input* PulseBackend::input(int index) const
{
    if (m_switches.exists(index))
        return &m_inputs[std::size_t(index)];
    // An index that m_switches does not know gives NotStarted before initRecording has run, and
    // NoDevice after it.
    m_error.fail(m_recordingStarted ? AudioError::NoDevice : AudioError::NotStarted);
    return nullptr;
}

std::optional<QString> PulseBackend::inputName(int index) const
{
    const Input* named = input(index);
    return named ? std::optional(named->source.description) : std::nullopt;
}

std::optional<std::uint32_t> PulseBackend::inputFlags(int index) const
{
    const Input* named = input(index);
    if (!named)
        return std::nullopt;
    // The word holds the Off bit for an input that is switched off, the microphone type bit, and
    // the source's volume clamped into the volume mask's range, so a source boosted above the
    // mask's value reports the mask's value.
    return (m_switches.isOn(index) ? 0 : InputFlags::Off) |
           (named->source.microphone ? InputFlags::TypeMicrophone : 0) |
           std::uint32_t(std::clamp(named->source.volume, 0, int(InputFlags::VolumeMask)));
}

bool PulseBackend::setInput(int index, std::uint32_t setting)
{
    if (!input(index))
        return false;
    // A level setting changes the source's own volume on the server; any other setting only
    // changes the switches.
    if (InputSwitches::isLevel(setting))
        return setLevel(index, int(setting & InputFlags::VolumeMask));
    return m_switches.apply(index, setting, m_error);
}

bool PulseBackend::setLevel(int index, int percent)
{
    if (percent > 100)
        return m_error.fail(AudioError::BadValue);
    PulseSource& source = m_inputs[std::size_t(index)].source;
    const PulseConnection::Lock lock(*m_connection);
    pa_context* context = m_connection->context();
    if (!context)
        return m_error.fail(AudioError::DeviceFailed);
    pa_cvolume volume;
    // The scale is linear on the raw volume: 50 gives PA_VOLUME_NORM * 50 / 100, which is half of
    // normal, on every channel.
    pa_cvolume_set(&volume, unsigned(source.channels), pa_volume_t(PA_VOLUME_NORM * percent / 100));
    pa_operation* setting = pa_context_set_source_volume_by_name(context, source.name.c_str(),
                                                                 &volume, nullptr, nullptr);
    // A null operation means the request could not be sent. The result of a sent request is never
    // waited for, and the cached volume is updated at once.
    if (!setting)
        return m_error.fail(AudioError::NotAvailable);
    pa_operation_unref(setting);
    source.volume = percent;
    return true;
}

AudioHandle PulseBackend::startRecording(int sampleRate, LevelCallback onLevel)
{
    if (!m_recordingStarted) {
        m_error.fail(AudioError::NotStarted);
        return 0;
    }
    if (m_capture.isRunning()) {
        m_error.fail(AudioError::Busy);
        return 0;
    }
    const int recording = m_switches.recording();
    // The input that was the default stands for the default, wherever it moves.
    const std::string source = recording >= 0 && !m_inputs[std::size_t(recording)].isDefault
                                   ? m_inputs[std::size_t(recording)].source.name
                                   : std::string();
    // The handle is taken even when the start fails, so that handle number is then never used. An
    // empty source name makes the capture record the default source and follow it.
    const AudioHandle handle = m_recordHandles.next();
    std::uint32_t error = AudioError::None;
    const PulseConnection::Lock lock(*m_connection);
    if (!m_capture.start(
            source, sampleRate,
            [handle, onLevel = std::move(onLevel)](std::uint32_t level) { onLevel(handle, level); },
            error)) {
        m_error.fail(error);
        return 0;
    }
    // The handle is stored only after a successful start. Because it is 0 otherwise, isRecording
    // rejects 0 and any earlier recording's handle.
    m_recordHandle = handle;
    return handle;
}

bool PulseBackend::isRecording(AudioHandle channel) const
{
    return channel != 0 && channel == m_recordHandle;
}

bool PulseBackend::play(AudioHandle stream)
{
    // The voice is taken before the lock, so the playback cannot let its stream go now; the
    // start's decoding holds up no server event.
    if (!fromStreams(m_streams.play(stream)))
        return false;
    const PulseConnection::Lock lock(*m_connection);
    // Without a server nothing would ever end the sound: it does not start.
    if (m_playback.open(m_outputRate))
        return true;
    // The voice started in the mixer above is stopped again, so it does not count as active with
    // no stream behind it.
    m_streams.stop(stream);
    return m_error.fail(AudioError::DeviceFailed);
}

bool PulseBackend::stop(AudioHandle channel)
{
    // Every handle except the current recording's belongs to the mixer.
    if (!isRecording(channel))
        return fromStreams(m_streams.stop(channel));
    const PulseConnection::Lock lock(*m_connection);
    m_capture.stop();
    m_recordHandle = 0;
    return true;
}

bool PulseBackend::isActive(AudioHandle channel) const
{
    if (isRecording(channel))
        return m_capture.isRunning();
    return m_streams.isActive(channel);
}

void PulseBackend::connectionDropped()
{
    // This runs on the loop thread with the lock already held, so the lock is not taken again.
    m_playback.release();
    m_capture.stop();
}

void PulseBackend::defaultsChanged(const PulseServerState& state)
{
    // Each of the two does nothing unless its stream is following the default.
    m_alarmStream.followDefault(state.defaultSink);
    m_capture.followDefault(state.defaultSource);
}

void PulseBackend::sinkInputChanged(std::uint32_t index)
{
    m_alarmStream.sinkInputChanged(index);
}

void PulseBackend::audioDeviceLost()
{
    // The sounds that were playing will never end by themselves now.
    m_streams.stopAll();
    // Main thread: the listener is optional and is only told when one is set.
    if (m_listener)
        m_listener->audioDeviceLost();
}

void PulseBackend::audioDeviceRestored()
{
    if (m_listener)
        m_listener->audioDeviceRestored();
}
