/*
 * Builds small component trees and checks that the two searches climb from a component to the
 * plugin editor or the call-out box that holds it, and give null when there is none.
 */
#include "ui/dialogs/ComponentSearches.h"

#include <gtest/gtest.h>
#include <support/StubProcessor.h>

namespace
{

struct StandInEditor : juce::AudioProcessorEditor
{
    explicit StandInEditor (juce::AudioProcessor& p) : juce::AudioProcessorEditor (p) {}
};

TEST (ComponentSearches, FindTheEditorAboveAPopupContentButNeverTheComponentItself)
{
    ostinel::testing::StubProcessor processor;
    StandInEditor editor (processor);
    juce::Component panel, content;
    editor.addAndMakeVisible (panel);
    panel.addAndMakeVisible (content);

    EXPECT_EQ (ostinel::findParentEditor (&content), &editor);
    EXPECT_EQ (ostinel::findParentEditor (&panel), &editor);
    // The search starts at the parent, so an editor is not its own result.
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
    // A JUCE component does not own its children, so inner, made with new, has to be deleted here.
    // The box was declared last and is destroyed before content.
    content->deleteAllChildren();
}

} // namespace
