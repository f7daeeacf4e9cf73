#include "HelpControl.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace VaskChm {

namespace {

// Plain data only: the library's exit handler still uses them.
std::mutex stateLock;
DWORD issuedCookie = 0;
DWORD nextCookie = 0x4843;
VSK_CHM_FindHandler testFindHandler = nullptr;
VSK_CHM_CommandSeen testCommandSeen = nullptr;

// The media type of .chm files and its alias.
constexpr const char* kChmTypes[] = {"application/vnd.ms-htmlhelp", "application/x-chm"};

std::string Environment(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

std::vector<std::string> SplitFolders(const std::string& list) {
    std::vector<std::string> folders;
    std::stringstream stream(list);
    std::string folder;
    while (std::getline(stream, folder, ':'))
        if (!folder.empty())
            folders.push_back(folder);
    return folders;
}

std::string Home() {
    return Environment("HOME", "/");
}

// The data folders, the user's first.
std::vector<std::string> DataFolders() {
    std::vector<std::string> folders{Environment("XDG_DATA_HOME", Home() + "/.local/share")};
    for (const std::string& folder :
         SplitFolders(Environment("XDG_DATA_DIRS", "/usr/local/share:/usr/share")))
        folders.push_back(folder);
    return folders;
}

// The mimeapps.list files in the order they count.
std::vector<std::string> MimeAppsLists() {
    std::vector<std::string> files{Environment("XDG_CONFIG_HOME", Home() + "/.config") +
                                   "/mimeapps.list"};
    for (const std::string& folder : SplitFolders(Environment("XDG_CONFIG_DIRS", "/etc/xdg")))
        files.push_back(folder + "/mimeapps.list");
    for (const std::string& folder : DataFolders())
        files.push_back(folder + "/applications/mimeapps.list");
    return files;
}

// The desktop ids listed for one of the .chm types in a group of a key file, in order.
std::vector<std::string> ListedIds(const std::string& file, const std::string& group) {
    std::ifstream in(file);
    std::vector<std::string> ids;
    std::string line;
    bool inGroup = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inGroup = line == "[" + group + "]";
            continue;
        }
        const size_t equals = line.find('=');
        if (!inGroup || equals == std::string::npos)
            continue;
        const std::string key = line.substr(0, equals);
        bool chm = false;
        for (const char* type : kChmTypes)
            chm = chm || key == type;
        if (!chm)
            continue;
        std::stringstream values(line.substr(equals + 1));
        std::string id;
        while (std::getline(values, id, ';'))
            if (!id.empty())
                ids.push_back(id);
    }
    return ids;
}

// The Exec line of a desktop entry split into its words (quotes and backslashes as the desktop
// entry rules write them); nothing when the entry is not found or has no Exec line.
std::optional<std::vector<std::string>> ExecWords(const std::string& desktopId) {
    for (const std::string& folder : DataFolders()) {
        std::ifstream in(folder + "/applications/" + desktopId);
        if (!in)
            continue;
        std::string line;
        bool inEntry = false;
        while (std::getline(in, line)) {
            if (!line.empty() && line.front() == '[') {
                inEntry = line.rfind("[Desktop Entry]", 0) == 0;
                continue;
            }
            if (!inEntry || line.rfind("Exec=", 0) != 0)
                continue;
            std::vector<std::string> words;
            std::string word;
            bool quoted = false, inWord = false;
            for (size_t i = 5; i < line.size(); ++i) {
                const char c = line[i];
                if (c == '"') {
                    quoted = !quoted;
                    inWord = true;
                } else if (c == '\\' && quoted && i + 1 < line.size()) {
                    word += line[++i];
                } else if ((c == ' ' || c == '\t') && !quoted) {
                    if (inWord)
                        words.push_back(word);
                    word.clear();
                    inWord = false;
                } else {
                    word += c;
                    inWord = true;
                }
            }
            if (inWord)
                words.push_back(word);
            if (words.empty())
                return std::nullopt;
            return words;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

// The program's path: as written when it holds a "/", else the first executable of that name in
// PATH. Found before starting, so that nothing between fork and exec has to search.
std::optional<std::string> ProgramPath(const std::string& program) {
    if (program.find('/') != std::string::npos)
        return program;
    for (const std::string& folder : SplitFolders(Environment("PATH", "/usr/bin:/bin"))) {
        const std::string path = folder + "/" + program;
        if (access(path.c_str(), X_OK) == 0)
            return path;
    }
    return std::nullopt;
}

// The command that opens the file: the handler's words with the file in place of its field code
// (%f, %F, %u or %U), other field codes dropped, the file last when there is no field code.
std::vector<std::string> CommandFor(const std::vector<std::string>& handler,
                                    const std::string& file) {
    std::vector<std::string> command;
    bool placed = false;
    for (const std::string& word : handler) {
        if (word == "%f" || word == "%F" || word == "%u" || word == "%U") {
            if (!placed)
                command.push_back(file);
            placed = true;
        } else if (word.size() == 2 && word[0] == '%') {
            continue;
        } else {
            command.push_back(word);
        }
    }
    if (!placed)
        command.push_back(file);
    return command;
}

std::optional<std::vector<std::string>> FindHandler() {
    VSK_CHM_FindHandler find;
    {
        const std::lock_guard lock(stateLock);
        find = testFindHandler;
    }
    if (!find)
        return DesktopHandlerForChm();
    char program[4096] = {};
    if (!find(program, sizeof program) || !program[0])
        return std::nullopt;
    program[sizeof program - 1] = '\0';
    return std::vector<std::string>{program};
}

uintptr_t DisplayTopic(const char* file) {
    if (!file || !*file)
        return 0;
    const std::optional<std::vector<std::string>> handler = FindHandler();
    if (!handler)
        return 0;
    return StartDetached(CommandFor(*handler, file)) ? 1 : 0;
}

} // namespace

std::optional<std::vector<std::string>> DesktopHandlerForChm() {
    for (const char* group : {"Default Applications", "Added Associations"})
        for (const std::string& list : MimeAppsLists())
            for (const std::string& id : ListedIds(list, group))
                if (auto words = ExecWords(id))
                    return words;
    for (const std::string& folder : DataFolders())
        for (const std::string& id :
             ListedIds(folder + "/applications/mimeinfo.cache", "MIME Cache"))
            if (auto words = ExecWords(id))
                return words;
    return std::nullopt;
}

bool StartDetached(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return false;
    const std::optional<std::string> program = ProgramPath(arguments.front());
    if (!program)
        return false;
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The program runs as a grandchild, so that nobody has to wait for it; the pipe, closed by a
    // successful exec, tells whether it started.
    int started[2];
    if (pipe2(started, O_CLOEXEC) != 0)
        return false;
    const pid_t child = fork();
    if (child == 0) {
        if (fork() == 0) {
            setsid();
            execv(program->c_str(), argv.data());
            const int error = errno;
            [[maybe_unused]] const ssize_t written = write(started[1], &error, sizeof error);
            _exit(127);
        }
        _exit(0);
    }
    close(started[1]);
    bool ok = false;
    if (child > 0) {
        int status = 0;
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        int error = 0;
        ssize_t got;
        while ((got = read(started[0], &error, sizeof error)) < 0 && errno == EINTR) {
        }
        ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && got == 0;
    }
    close(started[0]);
    return ok;
}

uintptr_t HtmlHelp(const char* file, UINT command, uintptr_t data) {
    uintptr_t answer = 0;
    switch (command) {
    case VSK_HH_INITIALIZE:
        if (data) {
            const std::lock_guard lock(stateLock);
            issuedCookie = nextCookie++;
            *reinterpret_cast<DWORD*>(data) = issuedCookie;
            answer = 1;
        }
        break;
    case VSK_HH_UNINITIALIZE: {
        const std::lock_guard lock(stateLock);
        if (issuedCookie != 0 && data == issuedCookie) {
            issuedCookie = 0;
            answer = 1;
        }
        break;
    }
    case VSK_HH_DISPLAY_TOPIC:
        answer = DisplayTopic(file);
        break;
    default:
        break;
    }
    VSK_CHM_CommandSeen seen;
    {
        const std::lock_guard lock(stateLock);
        seen = testCommandSeen;
    }
    if (seen)
        seen(command, data);
    return answer;
}

void SetTestHooks(VSK_CHM_FindHandler findHandler, VSK_CHM_CommandSeen commandSeen) {
    const std::lock_guard lock(stateLock);
    testFindHandler = findHandler;
    testCommandSeen = commandSeen;
}

} // namespace VaskChm
