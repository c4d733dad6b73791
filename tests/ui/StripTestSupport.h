#pragma once

// A strip the way the progression view will hold it: inside a viewport inside an editor,
// rebuilt after every model broadcast, with its audition and select callbacks recorded.

#include "UiTestSupport.h"

#include "model/AppStateTestSupport.h"

#include "ui/progression/ArrowConnector.h"
#include "ui/progression/Card.h"
#include "ui/progression/InsertChoicePopup.h"
#include "ui/progression/NoteValueIndicator.h"
#include "ui/progression/NoteValuePopup.h"
#include "ui/progression/PatternBadge.h"
#include "ui/progression/Strip.h"

namespace ostinel::testing
{

class StripHarness : private juce::ChangeListener
{
public:
    using Strip = ProgressionComponent::Strip;
    using Card = ProgressionComponent::Card;

    explicit StripHarness (theme::Mode mode = theme::Mode::light, int width = 1280, int height = 800)
        : editor (mode, width, height),
          strip (state, [this] (const Chord& c) { auditioned.push_back (c); }, [this] (const Chord& c) { selected.push_back (c); })
    {
        editor.addAndMakeVisible (viewport);
        viewport.setViewedComponent (&strip, false);
        state.addChangeListener (this);
    }

    ~StripHarness() override
    {
        state.removeChangeListener (this);
        viewport.setViewedComponent (nullptr, false);
    }

    // Puts the editor on screen: call-outs and screen positions need a window.
    void show()
    {
        editor.addToDesktop (0);
        editor.setVisible (true);
    }

    void setChords (std::vector<Chord> chords)
    {
        state.chords = std::move (chords);
        strip.rebuild();
    }

    // The room the view gives the strip, as its layout does.
    void layOut (int width, int height)
    {
        viewport.setBounds (0, 40, width, height);
        strip.availableWidth = width;
        strip.availableHeight = height;
        strip.setBounds (0, 0, width, height);
        strip.rebuild();
    }

    // Delivers the model's broadcast now (the view rebuilds the strip on it).
    void settle() { state.dispatchPendingMessages(); }

    Card& card (int index) { return *strip.getCards()[index]; }
    Strip::ArrowConnector& connector (int index) { return *strip.getConnectors()[index]; }
    Strip::NoteValueIndicator& indicator (int index) { return *strip.getIndicators()[index]; }

    // A left click without movement, in the component's own coordinates.
    static void click (juce::Component& component, juce::Point<float> position)
    {
        component.mouseEnter (mouseEventOn (component, position));
        component.mouseMove (mouseEventOn (component, position));
        component.mouseDown (mouseEventOn (component, position, false, juce::ModifierKeys::leftButtonModifier));
        component.mouseUp (mouseEventOn (component, position));
    }

    // The centre of an integer box.
    static juce::Point<float> centreOf (const IntBox& box)
    {
        return { (float) box.x + (float) box.width / 2.0f, (float) box.y + (float) box.height / 2.0f };
    }

    // The call-out box open over the editor, if any.
    juce::CallOutBox* openCallOut()
    {
        for (auto* child : editor.getChildren())
            if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
                if (box->isVisible())
                    return box;
        return nullptr;
    }

    template <typename Content>
    Content* openPopup()
    {
        auto* box = openCallOut();
        if (box == nullptr || box->getNumChildComponents() == 0)
            return nullptr;
        for (auto* wrapper : box->getChildren())
            for (auto* content : wrapper->getChildren())
                if (auto* typed = dynamic_cast<Content*> (content))
                    return typed;
        return nullptr;
    }

    testsupport::ScopedLibraryFile library;
    AppState state;
    TestEditor editor;
    juce::Viewport viewport;
    Strip strip;
    std::vector<Chord> auditioned;
    std::vector<Chord> selected;

private:
    void changeListenerCallback (juce::ChangeBroadcaster*) override { strip.rebuild(); }
};

inline Chord chordNamed (const char* root, const char* quality, float beats = 4.0f, const char* display = nullptr)
{
    Chord chord (root, quality, {}, display != nullptr ? juce::String (display) : juce::String());
    chord.duration = beats;
    return chord;
}

inline Pattern recordedPattern()
{
    Pattern pattern;
    pattern.notes.push_back ({ 0.0, 1.0, 60, 90, 0, 0 });
    pattern.totalBeats = 4.0;
    return pattern;
}

} // namespace ostinel::testing
