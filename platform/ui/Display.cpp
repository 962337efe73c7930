// SPDX-License-Identifier: MIT
#include "platform/ui/Display.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

#include <xcb/xcb.h>

namespace platform {

namespace {

// Works out which windowing platforms would be tried and makes short trial connections to their
// displays, so that a failure is known before Qt needs them. The command line and the environment
// give a list of names; unreachableDisplay() walks it and stops at the first entry that opens or
// that it cannot test. preferX11() uses the same user's choice and X11 trial, but not the default
// list. Nothing is kept between calls, and an unset variable counts as an empty one.
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The platforms Qt would try, in its order: the command line's, else
// QT_QPA_PLATFORM's list, else Wayland in a Wayland session (not GNOME's),
// then X11.
std::string chosenPlatforms(int argc, char** argv)
{
    std::string names;
    // Stops one short of the end, as the option needs a value after it; when it is given twice,
    // the last one wins.
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "-platform" || arg == "--platform")
            names = argv[i + 1];
    }
    return names.empty() ? environment("QT_QPA_PLATFORM") : names;
}

std::vector<std::string> platformsToTry(int argc, char** argv)
{
    std::string names = chosenPlatforms(argc, argv);
    if (names.empty()) {
        std::string desktops = environment("XDG_CURRENT_DESKTOP") + ":" + environment("XDG_SESSION_DESKTOP");
        std::transform(desktops.begin(), desktops.end(), desktops.begin(), [](unsigned char c) { return std::tolower(c); });
        const bool gnome = desktops.find("gnome") != std::string::npos;
        names = environment("XDG_SESSION_TYPE") == "wayland" && !gnome ? "wayland;xcb" : "xcb";
    }
    std::vector<std::string> platforms;
    std::size_t from = 0;
    // "wayland;xcb" is cut at 7 and 11, then from is 12 and the loop ends. Even an empty string
    // would give one entry.
    while (from <= names.size()) {
        const std::size_t end = std::min(names.find(';', from), names.size());
        // "xcb:arguments": the name is before the colon.
        const std::string entry = names.substr(from, end - from);
        platforms.push_back(entry.substr(0, entry.find(':')));
        from = end + 1;
    }
    return platforms;
}

bool canOpenX11()
{
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool opened = xcb_connection_has_error(connection) == 0;
    // xcb_connect() returns an object even when it fails, so it is freed either way.
    xcb_disconnect(connection);
    return opened;
}

std::string waylandSocket()
{
    std::string name = environment("WAYLAND_DISPLAY");
    if (name.empty())
        name = "wayland-0";
    if (name.front() == '/')
        return name;
    const std::string runtime = environment("XDG_RUNTIME_DIR");
    return runtime.empty() ? std::string() : runtime + "/" + name;
}

bool canOpenWayland()
{
    // An already open connection was handed down by the parent process: there is no path to try.
    if (!environment("WAYLAND_SOCKET").empty())
        return true;
    const std::string path = waylandSocket();
    sockaddr_un address{};
    // A path that fills sun_path would leave no room for the closing zero, which copy() does not
    // write.
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    address.sun_family = AF_UNIX;
    path.copy(address.sun_path, path.size());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool opened = fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    return opened;
}

std::string quoted(const std::string& name)
{
    return '"' + name + '"';
}

} // namespace

bool preferX11(int argc, char** argv)
{
    const bool waylandSession = environment("XDG_SESSION_TYPE") == "wayland" || !environment("WAYLAND_DISPLAY").empty();
    // The connection comes last, made only when the cheaper tests have passed.
    return waylandSession && chosenPlatforms(argc, argv).empty() && !environment("DISPLAY").empty() && canOpenX11();
}

std::optional<std::string> unreachableDisplay(int argc, char** argv)
{
    std::optional<std::string> problem;
    for (const std::string& platform : platformsToTry(argc, argv)) {
        if (platform == "xcb") {
            if (canOpenX11())
                return std::nullopt;
            const std::string display = environment("DISPLAY");
            // Replaces a Wayland problem noted earlier, while a Wayland one never replaces this:
            // when "wayland;xcb" fails throughout, the X display is named.
            problem = display.empty() ? "(DISPLAY is not set)" : quoted(display);
        } else if (platform.starts_with("wayland")) {
            if (canOpenWayland())
                return std::nullopt;
            if (!problem)
                problem = quoted(environment("WAYLAND_DISPLAY").empty() ? "wayland-0" : environment("WAYLAND_DISPLAY"));
        } else {
            // Not testable here, so it counts as reachable, even after entries that failed.
            return std::nullopt;
        }
    }
    return problem;
}

} // namespace platform
