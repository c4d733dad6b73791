#pragma once

// A toolbar as the editor holds it: at the top of an editor, over a real processor whose
// parameters it drives, with the play hook doing what the editor's does. The editor stays
// off the desktop unless a test needs the keyboard focus (text fields) or the process in
// front (JUCE closes a popup menu of a process that is not): a window on the shared
// virtual display takes the focus from other tests' windows.

#include "SidebarTestSupport.h"
#include "UiTestSupport.h"

#include "processor/ProcessorTestSupport.h"
#include "ui/shell/CallOut.h"
#include "ui/shell/ToolbarComponent.h"

#include <memory>

namespace ostinel::testing
{

struct ToolbarOnScreen
{
    enum class Desktop { off, on };

    explicit ToolbarOnScreen (theme::Mode mode = theme::Mode::light, int width = 1280,
                              juce::AudioProcessor::WrapperType wrapper = juce::AudioProcessor::wrapperType_Undefined,
                              Desktop desktop = Desktop::off)
        : rig (wrapper), editor (mode, width, 860)
    {
        toolbar = std::make_unique<ToolbarComponent> (state(), rig->parameters, [this] { togglePlayback(); },
                                                       [this] (const juce::String& kind) { exportKinds.add (kind); });
        toolbar->setBounds (0, 0, width, 52);
        editor.addAndMakeVisible (*toolbar);
        toolbar->applyTheme();
        rig->onPlayStateChanged = [this] (bool playing) { toolbar->setPlaying (playing); };

        if (desktop == Desktop::on)
        {
            editor.addToDesktop (0);
            editor.setVisible (true);
            editor.toFront (true);
        }
        runPendingMessages (20);
    }

    ~ToolbarOnScreen()
    {
        juce::PopupMenu::dismissAllActiveMenus();
        juce::ModalComponentManager::getInstance()->cancelAllModalComponents();
        runPendingMessages (20);
        rig->onPlayStateChanged = nullptr;
        toolbar = nullptr;
        runPendingMessages (10);
    }

    // The play button's hook as the editor installs it.
    void togglePlayback()
    {
        auto& engine = rig->engine;
        if (engine.isPlaying())
        {
            engine.stop();
            toolbar->setPlaying (false);
        }
        else
        {
            engine.setProgression (state().chords);
            toolbar->setPlaying (true);
        }
    }

    AppState& state() { return rig->appState; }

    template <typename Type = juce::Component>
    Type& control (const char* id)
    {
        auto* found = toolbar->findControl<Type> (id);
        if (found == nullptr)
            throw std::runtime_error (std::string ("no toolbar control ") + id);
        return *found;
    }

    // Clicks a button the way JUCE delivers a click, and lets the broadcasts arrive.
    void clickButton (const char* id)
    {
        control<juce::Button> (id).triggerClick();
        runPendingMessages (20);
    }

    // The call-out box open over the editor, or null.
    juce::CallOutBox* openCallOut()
    {
        for (int i = editor.getNumChildComponents(); --i >= 0;)
            if (auto* box = dynamic_cast<juce::CallOutBox*> (editor.getChildComponent (i)))
                return box;
        return nullptr;
    }

    // The content a call-out shows inside its ScaledPopupWrapper, or null.
    juce::Component* openPopupContent()
    {
        if (auto* box = openCallOut())
            for (auto* child : box->getChildren())
                if (auto* wrapper = dynamic_cast<ScaledPopupWrapper*> (child))
                    return wrapper->getContent();
        return nullptr;
    }

    ProcessorRig rig;
    TestEditor editor;
    std::unique_ptr<ToolbarComponent> toolbar;
    juce::StringArray exportKinds;
};

// Counts the model's broadcasts.
struct BroadcastCounter : juce::ChangeListener
{
    explicit BroadcastCounter (AppState& observed) : state (observed) { state.addChangeListener (this); }
    ~BroadcastCounter() override { state.removeChangeListener (this); }

    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }

    AppState& state;
    int count = 0;
};

} // namespace ostinel::testing
