#pragma once

#include <platform/PlatformPaths.h>

#include <gtest/gtest.h>

namespace ostinel::testing
{

// The private temporary folder without drag-out files, before and after the test.
struct DragOutFolder : public ::testing::Test
{
    DragOutFolder() { clear(); }
    ~DragOutFolder() override { clear(); }

    juce::Array<juce::File> dragFiles() const { return folder.findChildFiles (juce::File::findFiles, false, "Ostinel_drag*"); }

    void clear()
    {
        for (const auto& file : dragFiles())
            file.deleteFile();
    }

    const juce::File folder = platform::getTempFolder();
};

} // namespace ostinel::testing
