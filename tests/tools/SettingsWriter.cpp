// A second instance for the settings tests: writes settings keys one after another as
// a plug-in instance in another host would, while the test process writes its own.
//
//   write <prefix> <count>    saves the keys <prefix>0 .. <prefix><count-1>, each with
//                             its number as the value, then prints "done"

#include "settings/AppSettings.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juceInitialiser;

    if (argc != 4 || juce::String (argv[1]) != "write")
        return 2;

    const auto prefix = juce::String::fromUTF8 (argv[2]);
    const int count = juce::String (argv[3]).getIntValue();

    for (int i = 0; i < count; ++i)
        ostinel::saveAppSetting (prefix + juce::String (i), i);

    std::cout << "done" << std::endl;
    return 0;
}
