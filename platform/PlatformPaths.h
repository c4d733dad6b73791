#pragma once

#include <juce_core/juce_core.h>

// Where Ostinel keeps its files on this platform. Every part of the system that needs
// a system folder asks here, so the answers stay the same everywhere.
namespace ostinel::platform
{
    // The machine-wide application-data folder: the one every instance of the user
    // shares (the standalone app and every plug-in instance in every host).
    // $XDG_DATA_HOME, else ~/.local/share. Ostinel's data lies in its child "Ostinel".
    // Empty when the home folder is unknown.
    juce::File getCommonAppDataFolder();

    // The per-user application-data folder: $XDG_CONFIG_HOME, else ~/.config.
    // Its child "Ostinel" held the library of older versions. Empty when unknown.
    juce::File getUserAppDataFolder();

    // The settings file, the same one the standalone wrapper opens with application
    // name "Ostinel" and suffix "settings": $XDG_CONFIG_HOME/Ostinel.settings.
    juce::File getSettingsFile();

    // The folder that getSettingsFile() lies in.
    juce::File getSettingsFolder();

    // The user's home folder: $HOME when absolute, else the password database's. Empty
    // when unknown.
    juce::File getUserHomeFolder();

    // The user's music folder as xdg-user-dirs names it (XDG_MUSIC_DIR in
    // $XDG_CONFIG_HOME/user-dirs.dirs), else ~/Music. It may not exist. Empty when the
    // home folder is unknown.
    juce::File getUserMusicFolder();

    // A private (0700) folder of this user for temporary files:
    // $XDG_CACHE_HOME/Ostinel/tmp, else ~/.cache/Ostinel/tmp. Created on demand;
    // returns an empty File when it cannot be made or is not ours.
    juce::File getTempFolder();

    // Creates a new empty file with a unique name (prefix + random part + suffix) in
    // getTempFolder(), atomically, so two instances never share one. Empty File on failure.
    juce::File createUniqueTempFile (const juce::String& prefix, const juce::String& suffix);

    // Creates a new empty file named baseName + extension in getTempFolder(), or, while
    // that name is taken, baseName + 2, 3, 4 … + extension: the first free name, taken
    // atomically, so an earlier file of that name is never rewritten. Empty File on failure.
    juce::File createNumberedTempFile (const juce::String& baseName, const juce::String& extension);

    // Makes folder and the parents it lacks; true when it is a folder afterwards. A part
    // that another thread or process makes at the same moment is no failure (JUCE's
    // createDirectory gives up there, before the folders below it).
    bool makeFolder (const juce::File& folder);

    // The numeric id of the user running the process, used to keep per-user names apart.
    juce::String getUserIdText();

    // The file that writes to file should replace: file itself, or, when it is a symbolic
    // link (a library kept in a synced folder), the file the link leads to, through every
    // link of a chain; a relative link is taken from the folder the link lies in. The
    // result may not exist yet (a link to a file still to be made). A chain that loops or
    // runs longer than 40 links gives file itself, whose write then fails or replaces it.
    juce::File resolveSymbolicLinks (const juce::File& file);
}
