#pragma once

#include "audio/AlarmStreamControl.h"

#include <optional>
#include <vector>

/// The alarm's stream on a sound server. Like the real one it answers later: what
/// setAlarmStream asks for waits until serve(), which moves it, sets its volume and its mute
/// one after the other and tells each step.
class FakeAlarmStream : public AlarmStreamControl
{
public:
    AlarmStreamState stream{QStringLiteral("sink"), AlarmStreamState::Full, false};
    std::vector<AlarmStreamState> asked; // every setAlarmStream, in order

    void watchAlarmStream(std::function<void(const AlarmStreamState&)> onChange) override
    {
        m_onChange = std::move(onChange);
    }
    void setAlarmStream(const AlarmStreamState& state) override
    {
        asked.push_back(state);
        m_pending = state;
    }

    /// Applies what was asked until nothing more is; false when the asking never settles.
    bool serve()
    {
        for (int round = 0; round < 10; ++round) {
            const auto wanted = std::exchange(m_pending, std::nullopt);
            if (!wanted)
                return true;
            step(&AlarmStreamState::sink, wanted->sink);
            step(&AlarmStreamState::volume, wanted->volume);
            step(&AlarmStreamState::muted, wanted->muted);
        }
        return false;
    }

    /// Someone else changes the stream, or it starts to play.
    void change(const AlarmStreamState& state)
    {
        stream = state;
        tell();
    }

    bool watching() const { return bool(m_onChange); }

private:
    template <typename T> void step(T AlarmStreamState::*field, const T& value)
    {
        if (stream.*field == value)
            return;
        stream.*field = value;
        tell();
    }
    void tell()
    {
        if (m_onChange)
            m_onChange(stream);
    }

    std::function<void(const AlarmStreamState&)> m_onChange;
    std::optional<AlarmStreamState> m_pending;
};
