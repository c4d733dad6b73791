/*
 * Finds the user's folders from environment variables with fallbacks below the home folder, and
 * creates temporary files, folders and link targets' paths through POSIX calls. An empty File
 * means "unknown" or "failed" and is passed upwards, so callers test for it before adding a child
 * name. Temporary files build on this chain: the cache folder is located, its private subfolder
 * made and checked, and a name is then claimed by exclusive creation.
 */
#include "PlatformPaths.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace ostinel::platform
{
namespace
{
    // Creates file only when no file of that name exists: 1 made, 0 taken, -1 failed.
    int createExclusively (const juce::File& file)
    {
        // Checking for the name and creating it are one step in the kernel, so of two processes
        // trying the same name just one gets 1.
        const int fd = open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd >= 0)
        {
            // The descriptor serves only to claim the name; the empty file stays behind for the
            // caller to open by its path.
            close (fd);
            return 1;
        }
        return errno == EEXIST ? 0 : -1;
    }

    juce::File getHomeFolder()
    {
        if (const char* home = std::getenv ("HOME"); home != nullptr && juce::File::isAbsolutePath (home))
            return juce::File (juce::String::fromUTF8 (home));

        // getpwuid returns storage that a later call may overwrite, so the path is copied into a
        // String at once.
        if (const passwd* entry = getpwuid (getuid()); entry != nullptr && entry->pw_dir != nullptr
                                                       && juce::File::isAbsolutePath (entry->pw_dir))
            return juce::File (juce::String::fromUTF8 (entry->pw_dir));

        return {};
    }

    // The XDG base-directory rule: a variable that is unset, empty or relative is ignored.
    juce::File getXdgFolder (const char* variable, const char* defaultBelowHome)
    {
        if (const char* value = std::getenv (variable); value != nullptr && juce::File::isAbsolutePath (value))
            return juce::File (juce::String::fromUTF8 (value));

        const auto home = getHomeFolder();
        return home == juce::File() ? juce::File() : home.getChildFile (defaultBelowHome);
    }

    // mkdir -p with mode 0700 for every folder it makes.
    bool makePrivateFolder (const juce::File& folder)
    {
        if (folder.isDirectory())
            return true;

        const auto parent = folder.getParentDirectory();
        // The recursion climbs until it meets a folder that exists; the root is its own parent,
        // which stops it there. Folders that already exist keep their mode.
        if (parent != folder && ! makePrivateFolder (parent))
            return false;

        // EEXIST can mean that another process made the folder just now, or that a plain file has
        // the name; isDirectory tells the two apart.
        if (mkdir (folder.getFullPathName().toRawUTF8(), 0700) == 0 || errno == EEXIST)
            return folder.isDirectory();

        return false;
    }

    // A temporary folder is only safe when it is ours and nobody else can write to it.
    bool isPrivateFolder (const juce::File& folder)
    {
        struct stat info {};
        // lstat looks at the entry itself, so a symbolic link to a folder is refused. Of the mode,
        // just the write bits for group and others count: 0755 passes and 0775 does not.
        if (lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
            return false;

        return S_ISDIR (info.st_mode) && info.st_uid == getuid() && (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    }
}

juce::File getCommonAppDataFolder() { return getXdgFolder ("XDG_DATA_HOME", ".local/share"); }
juce::File getUserAppDataFolder()   { return getXdgFolder ("XDG_CONFIG_HOME", ".config"); }

juce::File getSettingsFolder() { return getUserAppDataFolder(); }

juce::File getUserHomeFolder() { return getHomeFolder(); }

juce::File getUserMusicFolder()
{
    const auto home = getHomeFolder();
    if (home == juce::File())
        return {};

    // xdg-user-dirs: a line XDG_MUSIC_DIR="$HOME/Music" or XDG_MUSIC_DIR="/an/absolute/path".
    juce::StringArray lines;
    getUserAppDataFolder().getChildFile ("user-dirs.dirs").readLines (lines);

    for (const auto& line : lines)
    {
        const auto trimmed = line.trim();
        if (! trimmed.startsWith ("XDG_MUSIC_DIR="))
            continue;

        const auto value = trimmed.fromFirstOccurrenceOf ("=", false, false).trim().unquoted();
        // "$HOME" is five characters, so with the home folder /home/me the value $HOME/Music
        // becomes /home/me plus /Music. A result that is not absolute is skipped and the search
        // goes on.
        const auto path = value.startsWith ("$HOME") ? home.getFullPathName() + value.substring (5) : value;
        if (juce::File::isAbsolutePath (path))
            return juce::File (path);
    }

    return home.getChildFile ("Music");
}

juce::File getSettingsFile()
{
    const auto folder = getSettingsFolder();
    return folder == juce::File() ? juce::File() : folder.getChildFile ("Ostinel.settings");
}

juce::File getTempFolder()
{
    const auto cache = getXdgFolder ("XDG_CACHE_HOME", ".cache");
    if (cache == juce::File())
        return {};

    const auto folder = cache.getChildFile ("Ostinel").getChildFile ("tmp");
    // Making the folder succeeds for one that already exists, whatever its owner or mode, so the
    // second test is still needed.
    if (! makePrivateFolder (folder) || ! isPrivateFolder (folder))
        return {};

    return folder;
}

juce::File createUniqueTempFile (const juce::String& prefix, const juce::String& suffix)
{
    const auto folder = getTempFolder();
    if (folder == juce::File())
        return {};

    juce::Random random;
    for (int attempt = 0; attempt < 100; ++attempt)
    {
        // Padding gives the random part a fixed width of 16 hex digits: 0x1f becomes
        // 000000000000001f.
        const auto name = prefix + juce::String::toHexString (random.nextInt64()).paddedLeft ('0', 16) + suffix;
        const auto file = folder.getChildFile (name);

        // O_EXCL makes the name ours or tells us to pick another; never reuse a file.
        const int made = createExclusively (file);
        if (made > 0)
            return file;
        // A failure other than a taken name, such as a full disk, would meet the next name too, so
        // the loop stops at once.
        if (made < 0)
            return {};
    }

    return {};
}

juce::File createNumberedTempFile (const juce::String& baseName, const juce::String& extension)
{
    const auto folder = getTempFolder();
    if (folder == juce::File())
        return {};

    for (int number = 1; number <= 10000; ++number)
    {
        // The first try carries no number: Take.mid, then Take2.mid, then Take3.mid.
        const auto file = folder.getChildFile (baseName + (number == 1 ? juce::String() : juce::String (number)) + extension);
        const int made = createExclusively (file);
        if (made > 0)
            return file;
        if (made < 0)
            return {};
    }

    return {};
}

juce::String getUserIdText() { return juce::String ((juce::int64) getuid()); }

bool makeFolder (const juce::File& folder)
{
    if (folder == juce::File() || folder.isDirectory())
        return folder.isDirectory();

    const auto parent = folder.getParentDirectory();
    if (parent == folder || ! makeFolder (parent))
        return false;

    // Unlike the private folders, these get the mode that the process's umask leaves of 0777. The
    // second test accepts a folder that someone else made in the meantime.
    return ::mkdir (folder.getFullPathName().toRawUTF8(), 0777) == 0 || folder.isDirectory();
}

juce::File resolveSymbolicLinks (const juce::File& file)
{
    auto current = file;

    // A loop such as a to b to a never reaches an entry that is not a link, so the hop limit ends
    // it and the caller gets its own file back.
    for (int hop = 0; hop < 40; ++hop)
    {
        const auto path = current.getFullPathName();
        struct stat info {};
        if (lstat (path.toRawUTF8(), &info) != 0 || ! S_ISLNK (info.st_mode))
            return current;

        char target[4096];
        const auto length = readlink (path.toRawUTF8(), target, sizeof (target));
        // readlink cuts a long target off without an error, so a completely filled buffer counts
        // as a failure. It also adds no terminating zero, which is why the length is passed on
        // below.
        if (length <= 0 || (size_t) length >= sizeof (target))
            return file;

        const auto text = juce::String::fromUTF8 (target, (int) length);
        // A link /a/x with the target ../b/y leads to /b/y, because the target is joined to /a and
        // not to the working directory.
        current = juce::File::isAbsolutePath (text) ? juce::File (text) : current.getParentDirectory().getChildFile (text);
    }

    return file;
}

} // namespace ostinel::platform
