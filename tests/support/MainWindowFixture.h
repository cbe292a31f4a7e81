#pragma once

#include "FakeServices.h"
#include "SoundTestFiles.h"
#include "app/fmMain.h"
#include "detect/RecordingControl.h"
#include "shell/gVars.h"

#include <memory>

/// A main window and its logic on the offscreen platform, with every collaborator faked.
/// Settings written before open() are what the window finds at its creation.
struct MainWindowFixture : FakeServices
{
    std::unique_ptr<TfrmMain> window;
    std::unique_ptr<MainLogic> logic; // goes before the window, as in the program
    bool created = false;             // the audio devices started

    TfrmMain& open()
    {
        window = std::make_unique<TfrmMain>();
        logic = std::make_unique<MainLogic>(services(), *window);
        window->bind(logic->actions());
        created = logic->FormCreate();
        return *window;
    }

    /// Ends the program and reads the settings file afresh, as the next start would.
    void restart()
    {
        logic.reset();
        window.reset();
        store.reset();
        store = std::make_unique<SettingsStore>(env.settingsFile());
    }

    /// Puts an (empty) sound file of that name into the sounds folder.
    static void addSoundFile(const QString& name) { makeFile(SoundsFolder + name); }

    /// The microphone switch and its recording.
    RecordingControl& mic() { return *logic->parts().recording; }
    const MicRecording& recording() { return mic().recording(); }

    template <typename T> T* find(const QString& name) const { return window->findChild<T*>(name); }
};
