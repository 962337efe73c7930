// SPDX-License-Identifier: MIT
#pragma once

// A print system of the test's own: a cupsd whose configuration, spool, logs
// and socket all lie in a scratch folder, started by the constructor and
// stopped by the destructor. It listens on its socket only, so that tests
// running side by side never meet. Point libcups at it with useAsDefault()
// before the process first prints.

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

class PrivateCups {
public:
    PrivateCups()
    {
        const std::string daemon = tool("cupsd");
        if (daemon.empty()) {
            problem_ = "cupsd is not installed (scripts/setup-debian.sh installs it)";
            return;
        }
        std::string pattern = (std::filesystem::temp_directory_path() / "kitab-cups-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) {
            problem_ = "no scratch folder";
            return;
        }
        root_ = pattern;
        // The drivers run as the print system's own user, which must reach
        // their files and the spool through this folder.
        std::filesystem::permissions(root_, std::filesystem::perms::others_exec, std::filesystem::perm_options::add);
        socket_ = (root_ / "cups.sock").string();
        for (const char* dir : {"spool", "cache", "state", "tmp", "log", "ssl"})
            std::filesystem::create_directory(root_ / dir);
        writeConfig();
        std::fflush(nullptr);
        daemon_ = ::fork();
        if (daemon_ == 0) {
            const std::string log = (root_ / "log" / "cupsd.out").string();
            if (std::FILE* out = std::freopen(log.c_str(), "w", stdout))
                ::dup2(::fileno(out), 2);
            const std::string conf = (root_ / "cupsd.conf").string();
            const std::string files = (root_ / "cups-files.conf").string();
            ::execl(daemon.c_str(), daemon.c_str(), "-f", "-c", conf.c_str(), "-s", files.c_str(),
                    static_cast<char*>(nullptr));
            std::_Exit(127);
        }
        for (int i = 0; i < 200 && !listening(); ++i) {
            int status = 0;
            if (::waitpid(daemon_, &status, WNOHANG) == daemon_) {
                daemon_ = -1;
                break;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!listening())
            problem_ = "cupsd did not start: " + textOf(root_ / "log" / "cupsd.out");
    }

    ~PrivateCups()
    {
        if (daemon_ > 0) {
            ::kill(daemon_, SIGTERM);
            int status = 0;
            ::waitpid(daemon_, &status, 0);
        }
        if (!root_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(root_, ignored);
        }
    }

    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    bool ready() const { return problem_.empty(); }
    // Why it is not ready, for the skip message.
    const std::string& problem() const { return problem_; }
    const std::string& socket() const { return socket_; }

    // A queue printing to device, with a PPD file or none (a raw queue),
    // made the server's default.
    bool addQueue(const std::string& name, const std::string& device = "file:///dev/null",
                  const std::string& ppd = {})
    {
        std::vector<std::string> args{"lpadmin", "-p", name, "-E", "-v", device};
        if (ppd.empty()) {
            args.insert(args.end(), {"-m", "raw"});
        } else {
            args.insert(args.end(), {"-P", ppd});
        }
        return run(args) && run({"lpadmin", "-d", name});
    }

    // A queue of a printer that takes PDF, as most printers of today do,
    // made the server's default: its driver hands each job's document on
    // unchanged, and its device is a file in this server's folder, which
    // each job replaces. Returns that file's path, empty when the queue
    // could not be made.
    std::string addPdfQueue(const std::string& name)
    {
        if (!ready())
            return {};
        const std::filesystem::path driver = root_ / "pdf-through";
        std::ofstream(driver) << "#!/bin/sh\n"
                                 "# job user title copies options [file]\n"
                                 "exec cat -- \"${6:--}\"\n";
        std::filesystem::permissions(driver, static_cast<std::filesystem::perms>(0755));
        const std::filesystem::path ppd = root_ / (name + ".ppd");
        std::ofstream(ppd) << pdfPrinterPpd(driver.string());
        const std::string pdf = (root_ / (name + ".pdf")).string();
        return addQueue(name, "file://" + pdf, ppd.string()) ? pdf : std::string();
    }

    bool acceptJobs(const std::string& queue, bool accept)
    {
        return run({accept ? "cupsaccept" : "cupsreject", queue});
    }

    // The jobs of the queue the server has completed.
    int completedJobs(const std::string& queue)
    {
        std::string listing;
        if (!run({"lpstat", "-W", "completed", "-o", queue}, &listing))
            return -1;
        int lines = 0;
        for (char c : listing)
            lines += c == '\n';
        return lines;
    }

    // Makes libcups in this process talk to this server, with the queue as
    // the default whatever the user's own lpoptions say.
    void useAsDefault(const std::string& queue) const
    {
        ::setenv("CUPS_SERVER", socket_.c_str(), 1);
        ::setenv("PRINTER", queue.c_str(), 1);
        ::unsetenv("LPDEST");
    }

    // Runs one of the CUPS tools against this server; true when it succeeded.
    bool run(const std::vector<std::string>& args, std::string* output = nullptr) const
    {
        const std::string program = tool(args.front());
        if (program.empty() || !ready())
            return false;
        int out[2];
        if (::pipe(out) != 0)
            return false;
        std::fflush(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Their warnings (a raw queue is deprecated) go to the log.
            const std::string log = (root_ / "log" / "tools.out").string();
            if (std::FILE* errors = std::freopen(log.c_str(), "a", stderr))
                ::dup2(::fileno(errors), 2);
            ::dup2(out[1], 1);
            ::close(out[0]);
            ::close(out[1]);
            ::setenv("CUPS_SERVER", socket_.c_str(), 1);
            std::vector<char*> argv;
            for (const std::string& a : args)
                argv.push_back(const_cast<char*>(a.c_str()));
            argv.push_back(nullptr);
            ::execv(program.c_str(), argv.data());
            std::_Exit(127);
        }
        ::close(out[1]);
        std::string text;
        char buffer[4096];
        for (ssize_t n; (n = ::read(out[0], buffer, sizeof buffer)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            text.append(buffer, std::size_t(n));
        }
        ::close(out[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        if (output)
            *output = text;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    static std::string textOf(const std::filesystem::path& path)
    {
        std::ifstream in(path);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // An A4 printer at 600 dpi whose only input is PDF, through the driver.
    static std::string pdfPrinterPpd(const std::string& driver)
    {
        return R"ppd(*PPD-Adobe: "4.3"
*FormatVersion: "4.3"
*FileVersion: "1.0"
*LanguageVersion: English
*LanguageEncoding: ISOLatin1
*PCFileName: "TESTPDF.PPD"
*Manufacturer: "Test"
*Product: "(PDF printer)"
*ModelName: "Test PDF printer"
*ShortNickName: "Test PDF printer"
*NickName: "Test PDF printer"
*PSVersion: "(3010.000) 0"
*LanguageLevel: "3"
*ColorDevice: True
*DefaultColorSpace: RGB
*FileSystem: False
*Throughput: "1"
*TTRasterizer: Type42
*OpenUI *PageSize/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageSize
*DefaultPageSize: A4
*PageSize A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageSize
*OpenUI *PageRegion/Media Size: PickOne
*OrderDependency: 10 AnySetup *PageRegion
*DefaultPageRegion: A4
*PageRegion A4/A4: "<</PageSize[595 842]>>setpagedevice"
*CloseUI: *PageRegion
*DefaultImageableArea: A4
*ImageableArea A4/A4: "18 18 577 824"
*DefaultPaperDimension: A4
*PaperDimension A4/A4: "595 842"
*OpenUI *Resolution/Resolution: PickOne
*OrderDependency: 10 AnySetup *Resolution
*DefaultResolution: 600dpi
*Resolution 600dpi/600 dpi: "<</HWResolution[600 600]>>setpagedevice"
*CloseUI: *Resolution
)ppd" + std::string("*cupsFilter2: \"application/pdf application/pdf 0 ") + driver + "\"\n";
    }

    static std::string tool(const std::string& name)
    {
        for (const char* dir : {"/usr/sbin", "/usr/bin", "/sbin", "/bin"}) {
            const std::string path = std::string(dir) + "/" + name;
            if (::access(path.c_str(), X_OK) == 0)
                return path;
        }
        return {};
    }

    void writeConfig() const
    {
        std::ofstream(root_ / "cupsd.conf")
            << "Listen " << socket_ << "\n"
            << "LogLevel warn\nBrowsing No\nBrowseLocalProtocols none\nWebInterface No\n"
               "DefaultAuthType None\n"
               "<Location />\nOrder allow,deny\nAllow all\n</Location>\n"
               "<Policy default>\n<Limit All>\nOrder deny,allow\n</Limit>\n</Policy>\n";
        const auto at = [this](const char* leaf) { return (root_ / leaf).string(); };
        std::ofstream(root_ / "cups-files.conf")
            << "ServerRoot " << root_.string() << "\n"
            << "RequestRoot " << at("spool") << "\n"
            << "CacheDir " << at("cache") << "\n"
            << "StateDir " << at("state") << "\n"
            << "TempDir " << at("tmp") << "\n"
            << "ServerKeychain " << at("ssl") << "\n"
            << "AccessLog " << at("log/access_log") << "\n"
            << "ErrorLog " << at("log/error_log") << "\n"
            << "PageLog " << at("log/page_log") << "\n"
            << "Printcap " << at("printcap") << "\n"
            << "CreateSelfSignedCerts no\nFileDevice Yes\nSandboxing Relaxed\n";
    }

    bool listening() const
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        socket_.copy(address.sun_path, sizeof address.sun_path - 1);
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::close(fd);
        return connected;
    }

    std::filesystem::path root_;
    std::string socket_;
    std::string problem_;
    pid_t daemon_ = -1;
};

} // namespace testsupport
