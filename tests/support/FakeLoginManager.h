#pragma once

#include "detect/LoginManager.h"

#include <map>
#include <memory>
#include <set>

/// The login manager in a test: it counts the locks alive of each kind and mode, refuses what
/// it is told to, and the test sends its notices or takes it away and brings it back.
class FakeLoginManager : public LoginManager
{
public:
    bool start(LoginManagerListener& listener) override
    {
        m_listener = &listener;
        return present;
    }
    void stop() override { m_listener = nullptr; }
    std::unique_ptr<InhibitLock> inhibit(InhibitWhat what, InhibitMode mode) override
    {
        if (!present || refuses)
            return nullptr;
        return std::make_unique<Lock>(*this, what, mode, m_generation);
    }
    bool heldByOthers(InhibitWhat what) override { return othersHold.contains(what); }

    bool watching() const { return m_listener != nullptr; }
    /// How many locks of the kind are held now.
    int held(InhibitWhat what, InhibitMode mode) const
    {
        const auto found = m_held.find({what, mode});
        return found == m_held.end() ? 0 : found->second;
    }
    void prepareForSleep(bool start)
    {
        if (m_listener)
            m_listener->preparingForSleep(start);
    }
    void prepareForShutdown(bool start)
    {
        if (m_listener)
            m_listener->preparingForShutdown(start);
    }
    /// The manager ends: every lock goes with it.
    void leave()
    {
        present = false;
        ++m_generation;
        m_held.clear();
    }
    /// The manager appears, or comes back.
    void arrive()
    {
        present = true;
        if (m_listener)
            m_listener->loginManagerArrived();
    }

    bool present = true;
    bool refuses = false;
    std::set<InhibitWhat> othersHold;

private:
    using Key = std::pair<InhibitWhat, InhibitMode>;
    class Lock : public InhibitLock
    {
    public:
        Lock(FakeLoginManager& manager, InhibitWhat what, InhibitMode mode, int generation)
            : m_manager(manager), m_key{what, mode}, m_generation(generation)
        {
            ++m_manager.m_held[m_key];
        }
        ~Lock() override
        {
            // A lock of a manager that has gone is gone already.
            if (m_generation == m_manager.m_generation)
                --m_manager.m_held[m_key];
        }

    private:
        FakeLoginManager& m_manager;
        Key m_key;
        int m_generation;
    };

    LoginManagerListener* m_listener = nullptr;
    std::map<Key, int> m_held;
    int m_generation = 0;
};
