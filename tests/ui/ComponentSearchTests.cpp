#include "ui/dialogs/ComponentSearches.h"

#include <gtest/gtest.h>

namespace
{

struct StandInProcessor : juce::AudioProcessor
{
    const juce::String getName() const override { return "stand-in"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};

struct StandInEditor : juce::AudioProcessorEditor
{
    explicit StandInEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) {}
};

TEST (ComponentSearches, FindTheEditorAboveAPopupContentButNeverTheComponentItself)
{
    StandInProcessor processor;
    StandInEditor editor (processor);
    juce::Component panel, content;
    editor.addAndMakeVisible (panel);
    panel.addAndMakeVisible (content);

    EXPECT_EQ (ostinel::findParentEditor (&content), &editor);
    EXPECT_EQ (ostinel::findParentEditor (&panel), &editor);
    EXPECT_EQ (ostinel::findParentEditor (&editor), nullptr);
    EXPECT_EQ (ostinel::findEnclosingCallOutBox (&content), nullptr);
}

TEST (ComponentSearches, AComponentOutsideAnyEditorOrBoxFindsNothing)
{
    juce::Component alone;
    EXPECT_EQ (ostinel::findParentEditor (&alone), nullptr);
    EXPECT_EQ (ostinel::findEnclosingCallOutBox (&alone), nullptr);
    EXPECT_EQ (ostinel::findParentEditor (nullptr), nullptr);
}

TEST (ComponentSearches, FindTheCallOutBoxThatHoldsAPopupContent)
{
    juce::Component area;
    area.setBounds (0, 0, 400, 300);
    auto content = std::make_unique<juce::Component>();
    content->setSize (100, 50);
    auto* inner = new juce::Component();
    content->addAndMakeVisible (inner);
    juce::CallOutBox box (*content, { 150, 100, 10, 10 }, &area);

    EXPECT_EQ (ostinel::findEnclosingCallOutBox (inner), &box);
    EXPECT_EQ (ostinel::findEnclosingCallOutBox (content.get()), &box);
    content->deleteAllChildren();
}

} // namespace
